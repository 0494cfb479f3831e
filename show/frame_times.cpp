/*
 * Keeps a run's frame statistics in fixed space: each added frame updates a log-binned histogram
 * of scene drawing times, a ring of recent display moments and a running total of unpaused
 * intervals. The median and 95th percentile are read back from the histogram by rank, the readout
 * rate from the ring, and the whole-run rate from the totals. summary joins the whole-run figures
 * into one line.
 */
#include "show/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr double MEDIAN = 0.5;
constexpr double HIGH_PERCENTILE = 0.95;
constexpr double MS_PER_SECOND = 1000.0;

const double LOG_BIN_RATIO = std::log(FrameTimes::BIN_RATIO);

// The bin of a drawing time.
int binOf(double ms) {
    // Times at or below FIRST_BIN_MS, and NaN (the comparison fails), go to bin 0. Above it, the
    // bin is the power of BIN_RATIO reached, capped at the last bin: 16.7 ms gives
    // log(1670)/log(1.005), about 1487.8, so bin 1487.
    if (!(ms > FrameTimes::FIRST_BIN_MS)) return 0;
    const double bin = std::log(ms / FrameTimes::FIRST_BIN_MS) / LOG_BIN_RATIO;
    return static_cast<int>(std::min(bin, static_cast<double>(FrameTimes::BIN_COUNT - 1)));
}
}  // namespace

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // With values {10, 20, 30, 40} and p 0.5 the rank is 1.5, so the result is 20 plus half of 30
    // minus 20, which is 25.
    const double rank = std::min(std::max(p, 0.0), 1.0) * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(rank);
    if (below + 1 >= values.size()) return values.back();
    return values[below] + (rank - static_cast<double>(below)) * (values[below + 1] - values[below]);
}

void FrameTimes::add(double drawMs, double shownAtMs, bool inScene, bool paused) {
    if (inScene) {
        ++bins[static_cast<size_t>(binOf(drawMs))];
        // The first scene frame sets both extremes, so their starting zeros never enter the
        // minimum.
        shortestMs = sceneFrames == 0 ? drawMs : std::min(shortestMs, drawMs);
        longestMs = sceneFrames == 0 ? drawMs : std::max(longestMs, drawMs);
        ++sceneFrames;
    }
    // The step up to a frame shown while paused is time the show stood still.
    if (frames > 0 && !paused) {
        // latest still holds the previous frame's slot here, so this is the step from that frame
        // to this one.
        runningMs += shownAtMs - shownAt[static_cast<size_t>(latest)];
        ++runningIntervals;
    }
    ++frames;
    lastDrawMs = drawMs;
    // latest starts at -1, so the first frame lands in slot 0.
    latest = (latest + 1) % RECENT_FRAMES;
    shownAt[static_cast<size_t>(latest)] = shownAtMs;
}

double FrameTimes::rankedTime(int64_t rank) const {
    // Find the bin, then place the frame within it geometrically by its rank there.
    uint64_t before = 0;
    int bin = 0;
    // Bins are skipped while the frames in them all rank below rank; the last bin takes whatever
    // is left.
    while (bin < BIN_COUNT - 1 && before + bins[static_cast<size_t>(bin)] <= static_cast<uint64_t>(rank))
        before += bins[static_cast<size_t>(bin++)];
    const uint64_t inBin = std::max<uint64_t>(bins[static_cast<size_t>(bin)], 1);
    // The half centres the frame in its share of the bin: the second of four frames sits 1.5/4 of
    // the way up.
    const double position = (static_cast<double>(static_cast<uint64_t>(rank) - before) + 0.5) / inBin;
    const double ms = FIRST_BIN_MS * std::pow(BIN_RATIO, bin + position);
    // Clamping keeps estimates within the drawing times actually seen.
    return std::clamp(ms, shortestMs, longestMs);
}

double FrameTimes::quantile(double p) const {
    if (sceneFrames == 0) return 0.0;
    const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(sceneFrames - 1);
    const int64_t below = static_cast<int64_t>(rank);
    const double low = rankedTime(below);
    if (below + 1 >= sceneFrames) return low;
    return low + (rank - static_cast<double>(below)) * (rankedTime(below + 1) - low);
}

double FrameTimes::median() const { return quantile(MEDIAN); }

double FrameTimes::percentile95() const { return quantile(HIGH_PERCENTILE); }

double FrameTimes::recentFramesPerSecond() const {
    if (frames == 0) return 0.0;
    // The latest moments back to about RECENT_MS before the latest.
    const double newest = shownAt[static_cast<size_t>(latest)];
    const int known = static_cast<int>(std::min<int64_t>(frames, RECENT_FRAMES));
    double oldest = newest;
    int intervals = 0;
    for (int back = 1; back < known; ++back) {
        // Adding RECENT_FRAMES keeps the slot non-negative when stepping back past slot 0.
        const double at = shownAt[static_cast<size_t>((latest - back + RECENT_FRAMES) % RECENT_FRAMES)];
        if (newest - at > RECENT_MS) break;
        oldest = at;
        ++intervals;
    }
    // At 16.7 ms a frame, 59 steps fit within 1000 ms, spanning 985.3 ms, which gives about 59.9
    // frames per second.
    if (intervals > 0 && newest > oldest) return intervals * MS_PER_SECOND / (newest - oldest);
    return lastDrawMs > 0.0 ? MS_PER_SECOND / lastDrawMs : 0.0;
}

double FrameTimes::framesPerSecond() const {
    return runningMs > 0.0 ? runningIntervals * MS_PER_SECOND / runningMs : 0.0;
}

std::string FrameTimes::summary() const {
    char text[200];
    const int length = std::snprintf(text, sizeof text, "%lld frames shown, %.1f per second while running, ",
                                     static_cast<long long>(frames), framesPerSecond());
    // The scene figures go right after the first part's text.
    const size_t used = static_cast<size_t>(std::max(length, 0));
    if (sceneFrames == 0)
        std::snprintf(text + used, sizeof text - used, "no frame of a scene");
    else
        std::snprintf(text + used, sizeof text - used,
                      "frame time in the scenes median %.1f ms, 95th percentile %.1f ms", median(), percentile95());
    return text;
}
