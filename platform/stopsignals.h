// SIGINT and SIGTERM during a run of the show: caught into a flag that the
// frame loop reads, so that the show ends as the Escape key ends it (music
// stopped, screen restored) instead of running on. Caught before SDL's video
// starts, SDL leaves the handlers alone (it otherwise turns both signals into
// a quit event). A second signal while the run shuts down acts as usual.
#pragma once

#include <signal.h>

// Exit status of a run ended by a signal: this plus the signal's number, as
// shells report it (130 for SIGINT, 143 for SIGTERM).
constexpr int SIGNAL_EXIT_BASE = 128;

class StopSignals {
public:
    StopSignals() = default;
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Catches both signals from now on and forgets any caught before.
    void catchSignals();
    // Puts back the handlers found by catchSignals and forgets the signal caught.
    void release();
    // The signal caught since catchSignals, 0 when none (and when not catching).
    static int received();

private:
    static constexpr int CAUGHT_COUNT = 2;  // SIGINT, SIGTERM
    struct sigaction previous[CAUGHT_COUNT] = {};
    bool catching = false;
};
