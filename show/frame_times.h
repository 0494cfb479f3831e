// Frame times of a run of the show: the frames-per-second readout drawn
// with --fps-counter, and the figures every run prints at its end. Kept in
// fixed space, however long the show runs or loops.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The value below which the fraction p (0..1) of the values lie, interpolated
// linearly between neighbours after sorting; 0 for no values.
double percentile(std::vector<double> values, double p);

class FrameTimes {
public:
    // The readout averages the frames of about this many recent milliseconds.
    static constexpr double RECENT_MS = 1000.0;
    // Drawing times are counted in bins BIN_RATIO apart from FIRST_BIN_MS
    // up: the median and the 95th percentile are read to within half a
    // per cent. Shorter and longer times fall into the first and last bin.
    static constexpr double FIRST_BIN_MS = 0.01;
    static constexpr double BIN_RATIO = 1.005;
    static constexpr int BIN_COUNT = 3700;  // up to about 1000 s
    // Moments at which the latest frames were shown, for the readout.
    static constexpr int RECENT_FRAMES = 1024;

    // One more frame shown: drawn in drawMs milliseconds and shown at shownAtMs
    // on a steady millisecond clock. inScene: a scene was on the screen (not
    // a black gap or a title alone); paused: the show's clock was held.
    void add(double drawMs, double shownAtMs, bool inScene = true, bool paused = false);
    // Frames shown, and those of them drawn while a scene was on the screen.
    int64_t count() const { return frames; }
    int64_t sceneCount() const { return sceneFrames; }
    // The drawing times of the scenes' frames: the gaps between the scenes
    // draw next to nothing and would hide what a scene costs.
    double median() const;
    double percentile95() const;
    // Frames per second over the frames shown in about the last RECENT_MS;
    // from the drawing time while only one frame is known; 0 before the first.
    double recentFramesPerSecond() const;
    // Frames per second over the whole run, leaving out the time the show
    // was paused (the frames shown then and the time up to them); 0 until two
    // frames are known.
    double framesPerSecond() const;
    // "N frames shown, F per second while running, frame time in the scenes
    // median A ms, 95th percentile B ms".
    std::string summary() const;

private:
    // The drawing time below which the fraction p of the frames lie, read
    // from the bins as percentile reads it from the sorted values.
    double quantile(double p) const;
    // The drawing time of the frame of this rank (0: the shortest), placed
    // within its bin by its rank among the frames there.
    double rankedTime(int64_t rank) const;

    std::array<uint64_t, BIN_COUNT> bins{};    // the scenes' frames per bin of drawing time
    int64_t frames = 0;                        // frames shown
    int64_t sceneFrames = 0;                   // of them, those in the bins
    double shortestMs = 0.0, longestMs = 0.0;  // of the scenes' frames
    int64_t runningIntervals = 0;              // steps from a frame to the next one shown while running
    double runningMs = 0.0;                    // and the time they took
    double lastDrawMs = 0.0;
    std::array<double, RECENT_FRAMES> shownAt{};  // ring of the latest moments shown
    int latest = -1;                              // slot of the latest, -1 before the first
};
