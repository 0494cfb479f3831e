// Measures what showing a frame full screen costs: the picture of every
// offered resolution scaled onto a display (1920 x 1080 unless given), on
// one thread, many times. Prints per resolution the rectangle, whether the
// pixels are repeated or filtered, and the median and 95th-percentile wall
// time and the median processor time of one frame.
//
//   measure_scaler [DISPLAY_WIDTH DISPLAY_HEIGHT [FRAMES]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "display/picture_scaler.h"
#include "show/frame_times.h"
#include "show/settings.h"

namespace {

constexpr int DEFAULT_WIDTH = 1920;
constexpr int DEFAULT_HEIGHT = 1080;
constexpr int DEFAULT_FRAMES = 300;
constexpr double MEDIAN = 0.5;
constexpr double HIGH_PERCENTILE = 0.95;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int displayWidth = argc > 2 ? std::atoi(argv[1]) : DEFAULT_WIDTH;
    const int displayHeight = argc > 2 ? std::atoi(argv[2]) : DEFAULT_HEIGHT;
    const int frames = argc > 3 ? std::atoi(argv[3]) : DEFAULT_FRAMES;
    if (displayWidth <= 0 || displayHeight <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: measure_scaler [DISPLAY_WIDTH DISPLAY_HEIGHT [FRAMES]]\n");
        return 2;
    }

    std::printf("Full-screen scaling onto %dx%d, %d frames per picture size, one thread\n\n", displayWidth,
                displayHeight, frames);
    std::printf("picture    shown at             scaling      median      p95   cpu median\n");
    std::printf("                                               (ms)     (ms)         (ms)\n");
    std::vector<uint32_t> display(static_cast<size_t>(displayWidth) * static_cast<size_t>(displayHeight));
    for (const PictureSize size : RESOLUTIONS) {
        const int width = size.width, height = size.height;
        const std::string resolution = sizeText(size);
        // A picture with every channel changing, so that no step is trivial.
        std::vector<uint32_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture[static_cast<size_t>(y * width + x)] =
                    static_cast<uint32_t>(((x * 255 / width) << 16) | ((y * 255 / height) << 8) | ((x ^ y) & 0xFF));

        PictureScaler scaler;
        scaler.configure(width, height, displayWidth, displayHeight);
        std::vector<double> wallMs, cpuMs;
        for (int i = 0; i < frames; ++i) {
            const double cpuBegin = threadCpuMs();
            const auto begin = std::chrono::steady_clock::now();
            scaler.scale(picture.data(), width * 4, display.data(), displayWidth * 4);
            const auto end = std::chrono::steady_clock::now();
            cpuMs.push_back(threadCpuMs() - cpuBegin);
            wallMs.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        }
        char shown[40], scaling[24];
        std::snprintf(shown, sizeof shown, "%dx%d at %d,%d", scaler.rect.width, scaler.rect.height, scaler.rect.x,
                      scaler.rect.y);
        if (scaler.factor > 0)
            std::snprintf(scaling, sizeof scaling, "repeat x%d", scaler.factor);
        else
            std::snprintf(scaling, sizeof scaling, "bilinear");
        std::printf("%-10s %-20s %-10s %8.3f %8.3f %12.3f\n", resolution.c_str(), shown, scaling,
                    percentile(wallMs, MEDIAN), percentile(wallMs, HIGH_PERCENTILE), percentile(cpuMs, MEDIAN));
    }
    return 0;
}
