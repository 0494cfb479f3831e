/*
 * Keeps show time as an offset from a wrapping 32-bit millisecond counter. While the show runs,
 * elapsed is now − startTick; while it is paused, elapsed is the frozen heldMs. Every pause,
 * resume and seek is passed on to the music when it is set.
 */
#include "show/show_clock.h"

#include <algorithm>

#include "show/music.h"

void ShowClock::start(uint32_t now, int startMs) {
    isPaused = false;
    heldMs = 0;
    // Unsigned arithmetic: startTick may wrap below zero, and the subtraction in elapsed undoes
    // that wrap exactly.
    startTick = now - static_cast<uint32_t>(startMs);
}

int ShowClock::elapsed(uint32_t now) const { return isPaused ? heldMs : static_cast<int>(now - startTick); }

void ShowClock::togglePause(uint32_t now) {
    if (isPaused) {
        // Running on from the held moment.
        startTick = now - static_cast<uint32_t>(heldMs);
        isPaused = false;
        if (music != nullptr) music->resume();
    } else {
        heldMs = elapsed(now);
        isPaused = true;
        if (music != nullptr) music->pause();
    }
}

void ShowClock::jumpBy(uint32_t now, int deltaMs) {
    // In 64 bits: a jump from near the largest time must not wrap around.
    const long long target = static_cast<long long>(elapsed(now)) + deltaMs;
    jumpTo(now, static_cast<int>(std::clamp<long long>(target, 0, end)));
}

void ShowClock::jumpTo(uint32_t now, int ms) {
    // For example, at 4000 ms a jump back by JUMP_MS targets −6000 and lands on 0.
    const int target = std::clamp(ms, 0, end);
    if (isPaused)
        heldMs = target;
    else
        startTick = now - static_cast<uint32_t>(target);
    if (music != nullptr) music->seek(target);
}

void ShowClock::restart(uint32_t now) {
    // Unpausing first makes the jump move startTick rather than heldMs and resumes the music.
    if (isPaused) togglePause(now);
    jumpTo(now, 0);
}
