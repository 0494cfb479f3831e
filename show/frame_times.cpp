#include "show/frame_times.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double MEDIAN = 0.5;
constexpr double HIGH_PERCENTILE = 0.95;
constexpr double MS_PER_SECOND = 1000.0;
}  // namespace

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = std::min(std::max(p, 0.0), 1.0) * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(rank);
    if (below + 1 >= values.size()) return values.back();
    return values[below] + (rank - static_cast<double>(below)) * (values[below + 1] - values[below]);
}

void FrameTimes::add(double ms) { frameMs.push_back(ms); }

double FrameTimes::median() const { return percentile(frameMs, MEDIAN); }

double FrameTimes::percentile95() const { return percentile(frameMs, HIGH_PERCENTILE); }

double FrameTimes::recentFramesPerSecond() const {
    // The latest frames back to about RECENT_MS, at least one.
    double total = 0.0;
    int frames = 0;
    for (auto it = frameMs.rbegin(); it != frameMs.rend() && (frames == 0 || total + *it <= RECENT_MS); ++it) {
        total += *it;
        ++frames;
    }
    if (frames == 0) return 0.0;
    return total > 0.0 ? frames * MS_PER_SECOND / total : 0.0;
}

std::string FrameTimes::summary() const {
    char text[160];
    std::snprintf(text, sizeof text, "%d frames shown, frame time median %.1f ms, 95th percentile %.1f ms", count(),
                  median(), percentile95());
    return text;
}
