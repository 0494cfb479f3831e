#include "show/frame_pacer.h"

namespace {
constexpr double MS_PER_SECOND = 1000.0;
}

void FramePacer::setLimit(double fps) {
    framesPerSecond = fps > 0.0 ? fps : 0.0;
    periodMs = fps > 0.0 ? MS_PER_SECOND / fps : 0.0;
    started = false;
}

double FramePacer::msUntilNextFrame(double nowMs) const {
    if (periodMs <= 0.0 || !started || nowMs >= dueMs) return 0.0;
    return dueMs - nowMs;
}

void FramePacer::frameStarted(double nowMs) {
    if (periodMs <= 0.0) return;
    // On time or a little late: keep to the schedule. Far behind: start anew from now.
    const bool behind = !started || nowMs - dueMs > periodMs;
    dueMs = (behind ? nowMs : dueMs) + periodMs;
    started = true;
}
