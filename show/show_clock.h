// The show's clock: milliseconds into the show, read from a free-running
// millisecond counter, with the viewer's pause, jumps and loop. The picture
// is a function of this clock alone, so these controls change nothing but
// the clock; the music, when given, follows every change.
#pragma once

#include <cstdint>

#include "show/show_table.h"

class DemoMusic;

class ShowClock {
public:
    static constexpr int JUMP_MS = 10000;  // Page Down and Page Up

    explicit ShowClock(int endMs = SHOW_END_MS) : end(endMs) {}

    // The show is at startMs, running, when the counter reads now.
    void start(uint32_t now, int startMs);
    // Milliseconds into the show when the counter reads now.
    int elapsed(uint32_t now) const;
    bool paused() const { return isPaused; }

    // Holds the show where it is, or lets it run on from there.
    void togglePause(uint32_t now);
    // Forward (deltaMs > 0) or back, never below 0 nor past the end.
    void jumpBy(uint32_t now, int deltaMs);
    // To ms, held within 0 .. the end; pausing stays as it was.
    void jumpTo(uint32_t now, int ms);
    // The loop: back to the start, running.
    void restart(uint32_t now);

    int endMs() const { return end; }
    // Follows pause, resume and every jump when not null.
    DemoMusic* music = nullptr;

private:
    int end;                 // the last moment of the show
    uint32_t startTick = 0;  // counter reading at show time 0 while running
    int heldMs = 0;          // show time while paused
    bool isPaused = false;
};
