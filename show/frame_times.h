// Frame times of a run of the show: the frames-per-second readout drawn
// with --fps-counter, and the figures every run prints at its end.
#pragma once

#include <string>
#include <vector>

// The value below which the fraction p (0..1) of the values lie, interpolated
// linearly between neighbours after sorting; 0 for no values.
double percentile(std::vector<double> values, double p);

class FrameTimes {
public:
    // The readout averages the frames of about this many recent milliseconds.
    static constexpr double RECENT_MS = 1000.0;

    // One more frame shown, drawn in ms milliseconds.
    void add(double ms);
    int count() const { return static_cast<int>(frameMs.size()); }
    double median() const;
    double percentile95() const;
    // Frames per second over the most recent frames; 0 before the first.
    double recentFramesPerSecond() const;
    // "N frames shown, frame time median A ms, 95th percentile B ms".
    std::string summary() const;

private:
    std::vector<double> frameMs;
};
