/*
 * Installs one handler for SIGINT and SIGTERM that stores the signal number in a process-wide
 * atomic. received reads that atomic, and release puts back the handlers saved in previous and
 * clears it.
 */
#include "platform/stopsignals.h"

#include <atomic>

namespace {

constexpr int CAUGHT[] = {SIGINT, SIGTERM};

std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void onStopSignal(int signal) { caughtSignal.store(signal); }

}  // namespace

StopSignals::~StopSignals() { release(); }

void StopSignals::catchSignals() {
    // A catch already in place is undone first, so previous receives the handlers that were there
    // before this object's own.
    release();
    caughtSignal.store(0);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Once only: a second signal finds the default action and ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < CAUGHT_COUNT; ++i) sigaction(CAUGHT[i], &action, &previous[i]);
    catching = true;
}

void StopSignals::release() {
    if (!catching) return;
    for (int i = 0; i < CAUGHT_COUNT; ++i) sigaction(CAUGHT[i], &previous[i], nullptr);
    catching = false;
    caughtSignal.store(0);
}

int StopSignals::received() { return caughtSignal.load(); }
