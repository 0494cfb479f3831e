/*
 * Gives each ScratchId its own number from one shared atomic counter, copies included.
 */
#include "tracer/tracecontext.h"

#include <atomic>

namespace {
std::atomic<int> nextScratchId{0};
}

ScratchId::ScratchId() : value(nextScratchId.fetch_add(1, std::memory_order_relaxed)) {}

// A copy takes a fresh number rather than the source's.
ScratchId::ScratchId(const ScratchId&) : ScratchId() {}

int scratchIdCount() { return nextScratchId.load(std::memory_order_relaxed); }
