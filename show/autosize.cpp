#include "show/autosize.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "platform/windowsystem.h"
#include "show/show.h"

namespace {

// Heights auto tries, besides the display's own; the widths follow the display's shape.
constexpr int COMMON_HEIGHTS[] = {4320, 2880, 2160, 1800, 1600, 1440, 1200, 1080, 1050, 960, 900, 864,
                                  768,  720,  600,  576,  540,  480,  432,  360,  300,  240, 180, 120};

// Moments measured in each scene window: the middles of its halves.
constexpr int MOMENTS_PER_SCENE = 2;

double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Width over height; 16:9 for a size without height.
double aspectOf(PictureSize size) {
    return size.height > 0 ? static_cast<double>(size.width) / size.height : 16.0 / 9.0;
}

int evenDown(int n) { return n - (n % 2); }
int evenNearest(double n) { return 2 * static_cast<int>(std::lround(n / 2.0)); }

}  // namespace

double expectedFrameMs(double measuredMs, double measuredPixels, double pixels) {
    if (measuredPixels <= 0.0) return measuredMs;
    return measuredMs * std::pow(pixels / measuredPixels, COST_EXPONENT);
}

double showMedianMs(const double sceneMs[SHOW_SCENE_COUNT]) {
    double slowest = 0.0;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) slowest = std::max(slowest, sceneMs[i]);
    // Each scene weighs its window's length; the median lies where half the weight is reached.
    struct Part {
        double ms, weight;
    };
    std::vector<Part> parts;
    double total = 0.0;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        const double weight = SHOW_SCENES[i].end - SHOW_SCENES[i].start;
        parts.push_back({sceneMs[i] > 0.0 ? sceneMs[i] : slowest, weight});
        total += weight;
    }
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.ms < b.ms; });
    double reached = 0.0;
    for (const Part& part : parts) {
        reached += part.weight;
        if (reached >= total / 2.0) return part.ms;
    }
    return slowest;
}

std::vector<PictureSize> autoCandidates(PictureSize display, bool windowed, int windowScale) {
    int maxWidth = display.width, maxHeight = display.height;
    if (windowed) {
        const int scale = std::max(1, windowScale);
        maxWidth = (display.width - WINDOW_ROOM_X) / scale;
        maxHeight = (display.height - WINDOW_ROOM_Y) / scale;
    }
    maxWidth = std::min(evenDown(maxWidth), MAX_WIDTH);
    maxHeight = std::min(evenDown(maxHeight), MAX_HEIGHT);
    const double aspect = aspectOf(display);

    std::vector<int> heights = {maxHeight, evenDown(static_cast<int>(maxWidth / aspect))};
    heights.insert(heights.end(), std::begin(COMMON_HEIGHTS), std::end(COMMON_HEIGHTS));
    std::vector<PictureSize> sizes;
    for (int h : heights) {
        h = evenDown(h);
        PictureSize s{evenNearest(h * aspect), h};
        if (s.width > maxWidth) s.width = maxWidth;
        if (s.width < MIN_WIDTH || s.height < MIN_HEIGHT || s.height > maxHeight) continue;
        sizes.push_back(s);
    }
    std::sort(sizes.begin(), sizes.end(), [](const PictureSize& a, const PictureSize& b) {
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    if (sizes.empty()) sizes.push_back({MIN_WIDTH, MIN_HEIGHT});
    return sizes;
}

PictureSize calibrationSize(PictureSize display) {
    const double aspect = aspectOf(display);
    const int width = std::clamp(evenNearest(CALIBRATION_HEIGHT * aspect), MIN_WIDTH, MAX_WIDTH);
    return {width, CALIBRATION_HEIGHT};
}

AutoChoice chooseAutoSize(const Calibration& calibration, PictureSize display, bool displayKnown, bool windowed,
                          int windowScale) {
    AutoChoice choice;
    choice.display = display;
    choice.displayKnown = displayKnown;
    const double measuredPixels = static_cast<double>(calibration.size.width) * calibration.size.height;
    const double showMs = showMedianMs(calibration.sceneMs);
    double heaviestMs = 0.0;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i)
        if (calibration.sceneMs[i] > heaviestMs) {
            heaviestMs = calibration.sceneMs[i];
            choice.heaviestScene = i;
        }

    const std::vector<PictureSize> candidates = autoCandidates(display, windowed, windowScale);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const double pixels = static_cast<double>(candidates[i].width) * candidates[i].height;
        const double showAt = expectedFrameMs(showMs, measuredPixels, pixels);
        const double heaviestAt = expectedFrameMs(heaviestMs, measuredPixels, pixels);
        choice.size = candidates[i];
        choice.showFps = showAt > 0.0 ? 1000.0 / showAt : 0.0;
        choice.heaviestFps = heaviestAt > 0.0 ? 1000.0 / heaviestAt : 0.0;
        const bool meets = showAt * AUTO_SHOW_FPS <= 1000.0 && heaviestAt * AUTO_HEAVIEST_FPS <= 1000.0;
        if (meets) break;  // else the loop ends on the smallest
    }
    return choice;
}

std::string describeAutoChoice(const AutoChoice& choice, const Calibration& calibration) {
    char line[400];
    const ShowScene& heaviest = SHOW_SCENES[choice.heaviestScene];
    std::snprintf(line, sizeof line,
                  "orvanel2: auto resolution %dx%d for a %dx%d display%s: expected %.0f frames per second over the "
                  "show, %.0f in %s (%d thread%s; calibrated at %dx%d in %.2f s after a %.2f s start)\n",
                  choice.size.width, choice.size.height, choice.display.width, choice.display.height,
                  choice.displayKnown ? "" : " (its size unknown, assumed)", choice.showFps, choice.heaviestFps,
                  heaviest.title ? heaviest.title : "the intro", calibration.threads,
                  calibration.threads == 1 ? "" : "s", calibration.size.width, calibration.size.height,
                  calibration.elapsedMs / 1000.0, calibration.startUpMs / 1000.0);
    return line;
}

bool calibrate(const DemoOptions& options, PictureSize size, Calibration& out) {
    const auto begin = std::chrono::steady_clock::now();
    out = Calibration();
    out.size = size;

    // Headless, silent and quiet, like the benchmark: no window, no sound,
    // and what the real start-up reports is reported there once.
    holdMessages(true);
    DemoOptions o = options;
    o.size = size;
    o.autoSize = false;
    o.supersample = 0;
    Show show;
    const bool started = show.open(o);
    out.startUpMs = msSince(begin);
    const auto measureBegin = std::chrono::steady_clock::now();
    if (started) {
        out.threads = show.threads();
        // A first frame unmeasured: the buffers of the first frame are made on the way.
        show.drawFrame(SHOW_SCENES[0].start + 1000);
        for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
            const ShowScene& window = SHOW_SCENES[i];
            double sum = 0.0;
            int measured = 0;
            for (int moment : windowMoments(window, MOMENTS_PER_SCENE)) {
                if (msSince(measureBegin) >= CALIBRATION_BUDGET_MS) break;
                const auto frameBegin = std::chrono::steady_clock::now();
                show.drawFrame(moment);
                sum += msSince(frameBegin);
                ++measured;
            }
            out.sceneMs[i] = measured > 0 ? sum / measured : 0.0;
        }
    }
    show.close();
    holdMessages(false);
    out.elapsedMs = msSince(measureBegin);
    return started;
}

bool resolveAutoResolution(DemoOptions& options) {
    if (!options.autoSize) return true;
    options.autoSize = false;
    // The display's own size, asked of the real video driver before the calibration runs headless.
    windowSystemAvailable();
    PictureSize display;
    const bool known = desktopSize(display.width, display.height);
    if (!known) display = {ASSUMED_DISPLAY_WIDTH, ASSUMED_DISPLAY_HEIGHT};

    // A show that cannot start headless will not start on the screen either:
    // the small size then lets the real start-up say why.
    Calibration calibration;
    if (!calibrate(options, calibrationSize(display), calibration)) {
        options.size = calibrationSize(display);
        return false;
    }
    const AutoChoice choice = chooseAutoSize(calibration, display, known, options.windowed, options.windowScale);
    std::fputs(describeAutoChoice(choice, calibration).c_str(), stderr);
    options.size = choice.size;
    return true;
}
