// Holds the show to a frame rate: a frame may start only one period after
// the previous one. The run loop sleeps until then (handling messages
// meanwhile) instead of drawing frames the display never shows.
#pragma once

class FramePacer {
public:
    // At most framesPerSecond frames a second; 0 (or less) for no limit.
    void setLimit(double framesPerSecond);
    double limit() const { return framesPerSecond; }

    // Milliseconds from nowMs until the next frame may start; 0 when it may
    // start now (always without a limit). Times are on a steady millisecond clock.
    double msUntilNextFrame(double nowMs) const;
    // A frame starts at nowMs. The next one is due a period after the one
    // before, so that the rate holds on average; a run that fell behind by
    // more than a period (slow frames, a stall) starts counting afresh instead
    // of hurrying to catch up.
    void frameStarted(double nowMs);

private:
    double framesPerSecond = 0.0;
    double periodMs = 0.0;
    double dueMs = 0.0;    // when the next frame may start
    bool started = false;  // a frame has started since the limit was set
};
