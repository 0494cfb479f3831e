/*
 * Chooses the picture size for auto resolution by measuring this machine first. calibrate opens a
 * headless show at a small size, times each scene's moments and the cost of showing a frame on the
 * display. estimateSize scales those times to each size from autoCandidates, and chooseAutoSize
 * picks the largest size meeting the frame-rate targets, prefers a nearby whole-factor size, and
 * keeps the remembered size from the last start within a margin. resolveAutoResolution runs the
 * steps in order (display, calibration or reuse, choice, memory write, report) and writes the
 * result into the options.
 */
#include "show/autosize.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "platform/userfolders.h"
#include "platform/windowsystem.h"
#include "show/show.h"
#include "tracer/renderpool.h"

namespace {

// Heights auto tries, besides the display's own; the widths follow the display's shape.
constexpr int COMMON_HEIGHTS[] = {4320, 2880, 2160, 1800, 1600, 1440, 1200, 1080, 1050, 960, 900, 864,
                                  768,  720,  600,  576,  540,  480,  432,  360,  300,  240, 180, 120};

// Moments measured in each scene window, spread over it.
constexpr int MOMENTS_PER_SCENE = 3;
// The frames per second the show is held to when the display does not say.
constexpr int DEFAULT_REFRESH_RATE = 60;

// Milliseconds on the steady clock since begin, as a double, so wall-clock changes do not disturb
// the timings.
double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Width over height; 16:9 for a size without height.
double aspectOf(PictureSize size) {
    // For 1920x1080 this is 1.777…; the fallback also keeps a zero height from dividing by zero.
    return size.height > 0 ? static_cast<double>(size.width) / size.height : 16.0 / 9.0;
}

// Drops an odd positive number to the even one below, e.g. 1079 gives 1078.
int evenDown(int n) { return n - (n % 2); }
// Rounds to the nearest even number through n/2, e.g. 1365.33 gives lround(682.67) = 683, so 1366.
int evenNearest(double n) { return 2 * static_cast<int>(std::lround(n / 2.0)); }

}  // namespace

// Scales the measured time by the pixel ratio raised to COST_EXPONENT, so four times the pixels
// costs 4^COST_EXPONENT times as long; with no measured pixels the measured time is returned
// unchanged rather than dividing by zero.
double expectedFrameMs(double measuredMs, double measuredPixels, double pixels) {
    if (measuredPixels <= 0.0) return measuredMs;
    return measuredMs * std::pow(pixels / measuredPixels, COST_EXPONENT);
}

// A weighted median over the scenes. For example, 10 ms with weight 30, 20 ms with weight 10 and
// 30 ms with weight 20 give a total of 60; the sorted walk reaches 30 at the first part, so the
// result is 10 ms.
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
        // A scene with no measurement counts as the slowest, so a gap never makes the show look
        // faster.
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

// Windowed sizes must fit the display less the window's room, divided by the window scale. Each
// height gets the display's shape, with its width capped at maxWidth. On a 1920x1080 display, for
// example, height 720 gives 1280x720.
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

    // The tallest height that fits, and the height at which the widest width that fits keeps the
    // display's shape.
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
    // Full screen, the display's whole divisions: each display pixel shows one picture pixel, enlarged.
    if (!windowed)
        for (int k = 2; display.height / k >= MIN_HEIGHT; ++k) {
            const PictureSize s{display.width / k, display.height / k};
            if (s.width * k != display.width || s.height * k != display.height) continue;
            if (s.width % 2 != 0 || s.height % 2 != 0 || s.width < MIN_WIDTH || s.width > MAX_WIDTH) continue;
            sizes.push_back(s);
        }
    // Largest first; pickCandidate relies on this order.
    std::sort(sizes.begin(), sizes.end(), [](const PictureSize& a, const PictureSize& b) {
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    // One size per height: the display's exact division where there is one.
    sizes.erase(std::unique(sizes.begin(), sizes.end(),
                            [](const PictureSize& a, const PictureSize& b) { return a.height == b.height; }),
                sizes.end());
    // The list is never empty, so callers may index its last element.
    if (sizes.empty()) sizes.push_back({MIN_WIDTH, MIN_HEIGHT});
    return sizes;
}

// The largest whole enlargement that fits the display less the window's room in both directions; a
// picture too large for even one copy still gets 1.
int windowMultiple(PictureSize size, PictureSize display) {
    if (size.width <= 0 || size.height <= 0) return 1;
    const int across = (display.width - WINDOW_ROOM_X) / size.width;
    const int down = (display.height - WINDOW_ROOM_Y) / size.height;
    return std::max(1, std::min(across, down));
}

// Calibrates at CALIBRATION_HEIGHT with a width of the display's shape, rounded to even and
// clamped to the allowed widths.
PictureSize calibrationSize(PictureSize display) {
    const double aspect = aspectOf(display);
    const int width = std::clamp(evenNearest(CALIBRATION_HEIGHT * aspect), MIN_WIDTH, MAX_WIDTH);
    return {width, CALIBRATION_HEIGHT};
}

namespace {

// The show's median and its heaviest scene's frame times, and which scene that is.
struct MeasuredRates {
    double showMs = 0.0;
    double heaviestMs = 0.0;
    int heaviestScene = 0;
};

// The heaviest scene is the first with the strictly largest time; if every time is zero it stays
// scene 0 at 0 ms.
MeasuredRates measuredRates(const Calibration& calibration) {
    MeasuredRates r;
    r.showMs = showMedianMs(calibration.sceneMs);
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i)
        if (calibration.sceneMs[i] > r.heaviestMs) {
            r.heaviestMs = calibration.sceneMs[i];
            r.heaviestScene = i;
        }
    return r;
}

// For example, 12.5 ms gives 80 fps, capped to 60 under a limit of 60; a time of zero reports the
// limit itself.
double fpsOf(double ms, double limitFps) {
    if (ms <= 0.0) return limitFps;
    const double fps = 1000.0 / ms;
    return limitFps > 0.0 ? std::min(fps, limitFps) : fps;
}

}  // namespace

// Adds a presentation cost to the scaled render time. In full screen every display pixel is shown,
// and enlarged unless the size is the display's. In a window, the picture is shown scale² times
// and is enlarged only when the scale exceeds 1.
SizeEstimate estimateSize(const Calibration& calibration, PictureSize size, PictureSize display, bool windowed,
                          int windowScale, double limitFps, double demand) {
    SizeEstimate e;
    const MeasuredRates rates = measuredRates(calibration);
    const double measuredPixels = static_cast<double>(calibration.size.width) * calibration.size.height;
    const double pixels = static_cast<double>(size.width) * size.height;

    // Where the frame is shown, and whether it is enlarged on the way.
    double shownPixels = static_cast<double>(display.width) * display.height;
    bool enlarged = !(size == display);
    if (windowed) {
        // A scale of zero asks for the largest multiple that fits.
        e.windowScale = windowScale > 0 ? windowScale : windowMultiple(size, display);
        shownPixels = pixels * e.windowScale * e.windowScale;
        enlarged = e.windowScale > 1;
        e.wholeFactor = true;
    } else {
        // Full screen counts as whole only with one integer factor on both sides, e.g. 960x540 on
        // 1920x1080 is 2 and 2.
        e.wholeFactor = size.width > 0 && size.height > 0 && display.width % size.width == 0 &&
                        display.height % size.height == 0 && display.width / size.width == display.height / size.height;
    }
    const double presentMs =
        shownPixels * (calibration.presentMsPerPixel + (enlarged ? calibration.scaleMsPerPixel : 0.0));

    const double showAt = expectedFrameMs(rates.showMs, measuredPixels, pixels) + presentMs;
    const double heaviestAt = expectedFrameMs(rates.heaviestMs, measuredPixels, pixels) + presentMs;
    // demand multiplies the targets: at demand 1, a 20 ms frame meets a 50 fps target exactly (20
    // × 50 = 1000), but at demand 1.1 it does not.
    e.meetsTargets = showAt * AUTO_SHOW_FPS * demand <= 1000.0 && heaviestAt * AUTO_HEAVIEST_FPS * demand <= 1000.0;
    e.showFps = fpsOf(showAt, limitFps);
    e.heaviestFps = fpsOf(heaviestAt, limitFps);
    return e;
}

namespace {

// The candidate chosen at a demand on the targets: the largest that meets
// them, or a sharper one not much smaller; the smallest when none meets them.
size_t pickCandidate(const std::vector<PictureSize>& candidates, const std::vector<SizeEstimate>& estimates) {
    // Starts at the smallest candidate, then takes the first (largest) that meets the targets.
    // candidates must not be empty, which autoCandidates guarantees.
    size_t pick = candidates.size() - 1;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (estimates[i].meetsTargets) {
            pick = i;
            break;
        }
    if (estimates[pick].meetsTargets && !estimates[pick].wholeFactor) {
        // Only smaller candidates down to WHOLE_FACTOR_REACH of the picked height are searched for
        // a whole-factor size that also meets the targets.
        const double reach = candidates[pick].height * WHOLE_FACTOR_REACH;
        for (size_t i = pick + 1; i < candidates.size() && candidates[i].height >= reach; ++i)
            if (estimates[i].meetsTargets && estimates[i].wholeFactor) return i;
    }
    return pick;
}

}  // namespace

AutoChoice chooseAutoSize(const Calibration& calibration, PictureSize display, bool displayKnown, bool windowed,
                          int windowScale, double limitFps, const PictureSize* kept) {
    AutoChoice choice;
    choice.display = display;
    choice.displayKnown = displayKnown;
    choice.limitFps = limitFps;
    choice.windowed = windowed;
    choice.heaviestScene = measuredRates(calibration).heaviestScene;

    const std::vector<PictureSize> candidates = autoCandidates(display, windowed, windowScale);
    // A scale of 1 or less is passed as 0, so each candidate gets its own fitting multiple.
    const auto estimatesAt = [&](double demand) {
        std::vector<SizeEstimate> estimates;
        for (PictureSize c : candidates)
            estimates.push_back(
                estimateSize(calibration, c, display, windowed, windowScale > 1 ? windowScale : 0, limitFps, demand));
        return estimates;
    };
    const std::vector<SizeEstimate> estimates = estimatesAt(1.0);
    size_t pick = pickCandidate(candidates, estimates);

    // The last start's size stays while it is within the margin either way.
    if (kept != nullptr) {
        const auto at = std::find(candidates.begin(), candidates.end(), *kept);
        if (at != candidates.end()) {
            const size_t keptAt = static_cast<size_t>(at - candidates.begin());
            // The kept size survives if it still meets looser targets (lower demand) and no larger
            // size meets stricter ones (higher demand) as well as the ordinary ones; a kept size
            // that is no longer a candidate is ignored.
            const bool stillMeets = estimatesAt(1.0 - AUTO_KEEP_MARGIN)[keptAt].meetsTargets;
            const size_t clearly = pickCandidate(candidates, estimatesAt(1.0 + AUTO_KEEP_MARGIN));
            const bool largerClearly = clearly < keptAt && estimates[clearly].meetsTargets;
            if (stillMeets && !largerClearly) pick = keptAt;
        }
    }

    const SizeEstimate& e = estimates[pick];
    choice.size = candidates[pick];
    choice.showFps = e.showFps;
    choice.heaviestFps = e.heaviestFps;
    choice.meetsTargets = e.meetsTargets;
    choice.wholeFactor = e.wholeFactor;
    choice.windowScale = e.windowScale;
    return choice;
}

namespace {

// A rate, with a note when it is the limit the show is held to.
std::string rateText(double fps, double limitFps) {
    char text[80];
    // A rate at or above the limit prints the limit with the note, since the show draws no faster.
    if (limitFps > 0.0 && fps >= limitFps)
        std::snprintf(text, sizeof text, "%.0f (the most the show draws here)", limitFps);
    else
        std::snprintf(text, sizeof text, "%.0f", fps);
    return text;
}

const char* sceneName(int row) {
    const char* title = SHOW_SCENES[row].title;
    // A scene row without a title is named "the intro"; row must index SHOW_SCENES.
    return title ? title : "the intro";
}

}  // namespace

// The calibration's elapsed time excludes its start-up, which is printed separately; snprintf cuts
// the text at the buffer's size.
std::string describeAutoChoice(const AutoChoice& choice, const Calibration& calibration) {
    char line[700];
    char window[64] = "";
    if (choice.windowScale > 1)
        std::snprintf(window, sizeof window, " in a window %d times larger", choice.windowScale);
    char misses[160] = "";
    if (!choice.meetsTargets)
        std::snprintf(misses, sizeof misses,
                      "; even the smallest size misses %.0f frames per second over the show or %.0f in its heaviest "
                      "scene on this machine",
                      AUTO_SHOW_FPS, AUTO_HEAVIEST_FPS);
    std::snprintf(line, sizeof line,
                  "orvanel2: auto resolution %dx%d%s for a %dx%d display%s: expected %s frames per second over the "
                  "show, %s in %s%s (%d thread%s; calibrated at %dx%d in %.2f s after a %.2f s start)\n",
                  choice.size.width, choice.size.height, window, choice.display.width, choice.display.height,
                  choice.displayKnown ? "" : " (its size unknown, assumed)",
                  rateText(choice.showFps, choice.limitFps).c_str(),
                  rateText(choice.heaviestFps, choice.limitFps).c_str(), sceneName(choice.heaviestScene), misses,
                  calibration.threads, calibration.threads == 1 ? "" : "s", calibration.size.width,
                  calibration.size.height, calibration.elapsedMs / 1000.0, calibration.startUpMs / 1000.0);
    return line;
}

std::string summarizeAutoChoice(const AutoChoice& choice) {
    char text[300];
    char shown[80] = "";
    if (choice.windowed && choice.windowScale > 1)
        std::snprintf(shown, sizeof shown, " in a window %d times larger", choice.windowScale);
    else if (choice.windowed)
        std::snprintf(shown, sizeof shown, " in a window");
    else if (choice.wholeFactor && !(choice.size == choice.display))
        std::snprintf(shown, sizeof shown, ", shown %d times larger",
                      choice.display.width / std::max(1, choice.size.width));
    std::snprintf(text, sizeof text, "Auto: %dx%d%s; about %.0f fps, %.0f in %s%s", choice.size.width,
                  choice.size.height, shown, choice.showFps, choice.heaviestFps, sceneName(choice.heaviestScene),
                  choice.meetsTargets ? "" : " (this machine is slow for the show)");
    return text;
}

// The show opens at exactly size, with auto sizing and supersampling off. Messages are gathered or
// held during the run, and the caller's delivery is restored afterwards on every path. Returns
// whether the show started.
bool calibrate(const DemoOptions& options, PictureSize size, PictureSize display, Calibration& out,
               bool gatherProblems) {
    const auto begin = std::chrono::steady_clock::now();
    out = Calibration();
    out.size = size;

    // Headless, silent and quiet, like the benchmark: no window, no sound,
    // and what the real start-up reports is reported there once, unless the
    // caller gathers it now.
    const MessageDelivery callers = messageDelivery();
    if (gatherProblems)
        setMessageDelivery(MessageDelivery::Gather);
    else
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
        // Every scene's moments, each drawn a few times in a row: the fastest counts.
        std::vector<int> moments[SHOW_SCENE_COUNT];
        for (int i = 0; i < SHOW_SCENE_COUNT; ++i) moments[i] = windowMoments(SHOW_SCENES[i], MOMENTS_PER_SCENE);
        double sum[SHOW_SCENE_COUNT] = {};
        int measured[SHOW_SCENE_COUNT] = {};
        // Round by round over the scenes, so that a budget cut leaves every scene measured.
        for (int m = 0; m < MOMENTS_PER_SCENE; ++m)
            for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
                if (m >= static_cast<int>(moments[i].size())) continue;
                // The first round always runs in full, so each scene with moments gets at least
                // one measurement; later rounds stop once the budget is spent.
                if (m > 0 && msSince(measureBegin) >= CALIBRATION_BUDGET_MS) continue;
                double fastest = 0.0;
                for (int r = 0; r < CALIBRATION_REPEATS; ++r) {
                    const auto frameBegin = std::chrono::steady_clock::now();
                    show.drawFrame(moments[i][m]);
                    const double ms = msSince(frameBegin);
                    // The fastest of the repeats, so one interrupted frame does not inflate the
                    // time.
                    fastest = r == 0 ? ms : std::min(fastest, ms);
                }
                sum[i] += fastest;
                ++measured[i];
            }
        // Each scene's time is the average of its fastest times; a scene with no moments stays 0,
        // which showMedianMs treats as the slowest.
        for (int i = 0; i < SHOW_SCENE_COUNT; ++i) out.sceneMs[i] = measured[i] > 0 ? sum[i] / measured[i] : 0.0;

        // Showing a frame on the display: the enlargement on the same
        // threads, and the hand-over of the display's pixels, measured as
        // one copy of them (the window system takes them at least once).
        const int displayPixels = display.width * display.height;
        // With an unknown display size both per-pixel costs stay 0, so estimates carry no
        // presentation cost.
        if (displayPixels > 0) {
            RenderPool pool(out.threads);
            const Picture picture = show.picture();
            std::vector<uint32_t> shown(static_cast<size_t>(displayPixels)), copy(shown.size());
            PictureScaler scaler;
            scaler.configure(picture.width, picture.height, display.width, display.height);
            double scaleMs = 0.0, copyMs = 0.0;
            for (int r = 0; r < CALIBRATION_REPEATS; ++r) {
                auto t = std::chrono::steady_clock::now();
                // The destination pitch is width × 4 bytes, one 32-bit pixel each.
                scaler.scale(picture.pixels, picture.pitch, shown.data(), display.width * 4, &pool);
                const double s = msSince(t);
                t = std::chrono::steady_clock::now();
                std::memcpy(copy.data(), shown.data(), shown.size() * sizeof(uint32_t));
                const double c = msSince(t);
                scaleMs = r == 0 ? s : std::min(scaleMs, s);
                copyMs = r == 0 ? c : std::min(copyMs, c);
            }
            // Per-pixel costs, multiplied by the shown pixels in estimateSize.
            out.scaleMsPerPixel = scaleMs / displayPixels;
            out.presentMsPerPixel = copyMs / displayPixels;
        }
    }
    // Closed whether or not it started.
    show.close();
    if (gatherProblems) {
        setMessageDelivery(callers);
        // A show that could not start says why when it is started for real.
        if (!started) takeKeptMessages();
    } else {
        holdMessages(false);
    }
    // Measured from after start-up, matching describeAutoChoice's separate start-up figure.
    out.elapsedMs = msSince(measureBegin);
    return started;
}

AutoDisplay autoDisplay(const DemoOptions& options) {
    AutoDisplay d;
    // The display's own size, asked of the real video driver before the calibration runs headless.
    windowSystemAvailable();
    d.known = desktopSize(d.size.width, d.size.height);
    if (!d.known) d.size = {ASSUMED_DISPLAY_WIDTH, ASSUMED_DISPLAY_HEIGHT};
    // An explicit frame limit wins; otherwise the display's refresh rate, or 60 when it is
    // unknown.
    if (options.maxFps != FPS_OF_DISPLAY) {
        d.limitFps = options.maxFps;
    } else {
        const int rate = displayRefreshRate();
        d.limitFps = rate > 0 ? rate : DEFAULT_REFRESH_RATE;
    }
    return d;
}

std::string autoMemoryPath() {
    const std::string folder = userCacheFolder();
    // An empty cache folder gives an empty path, on which reading and writing both return false.
    return folder.empty() ? folder : folder + "/auto-size";
}

namespace {
// The memory's one line: what it is for, then the size.
std::string memoryKey(PictureSize display, bool windowed, int threads) {
    // The prefix ends in "size ", so the rest of a matching line parses as the resolution.
    return "display " + sizeText(display) + (windowed ? " windowed" : " fullscreen") + " threads " +
           std::to_string(threads) + " size ";
}
}  // namespace

bool readAutoMemory(const std::string& path, PictureSize display, bool windowed, int threads, PictureSize& size) {
    if (path.empty()) return false;
    std::ifstream in(path);
    std::string line;
    const std::string key = memoryKey(display, windowed, threads);
    // The first line with this display, mode and thread count whose size parses wins; a missing
    // file gives false.
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0 && parseResolution(line.substr(key.size()), size)) return true;
    return false;
}

bool writeAutoMemory(const std::string& path, PictureSize display, bool windowed, int threads, PictureSize size) {
    if (path.empty()) return false;
    // Other displays' lines stay.
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        std::string line;
        const std::string key = memoryKey(display, windowed, threads);
        while (std::getline(in, line))
            if (line.compare(0, key.size(), key) != 0 && line.rfind("display ", 0) == 0) lines.push_back(line);
    }
    lines.push_back(memoryKey(display, windowed, threads) + sizeText(size));
    std::error_code ignored;
    // Errors are ignored here; a missing folder makes the write below fail instead.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        // On a failed write the temporary file stays and the memory is unchanged.
        if (!out.flush()) return false;
    }
    // Writing to a temporary file and renaming it over the old one means readers see either the
    // old memory or the new one.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

AutoChoice chooseForOptions(const DemoOptions& options, const Calibration& calibration, const AutoDisplay& display) {
    PictureSize kept;
    const bool remembered = readAutoMemory(autoMemoryPath(), display.size, options.windowed, calibration.threads, kept);
    return chooseAutoSize(calibration, display.size, display.known, options.windowed, options.windowScale,
                          display.limitFps, remembered ? &kept : nullptr);
}

// Returns true without changes when auto sizing is off. Otherwise it clears autoSize on every path
// and reuses a given calibration only if it was made at this display's calibration size with the
// same clamped thread count.
bool resolveAutoResolution(DemoOptions& options, const Calibration* calibrated, std::string* choiceText) {
    if (!options.autoSize) return true;
    options.autoSize = false;
    const AutoDisplay display = autoDisplay(options);

    // A show that cannot start headless will not start on the screen either:
    // the small size then lets the real start-up say why.
    Calibration calibration;
    const int threads = options.threads > 0 ? options.threads : onlineProcessors();
    if (calibrated != nullptr && calibrated->size == calibrationSize(display.size) &&
        calibrated->threads == std::min(threads, MAX_RENDER_THREADS)) {
        calibration = *calibrated;
    } else if (!calibrate(options, calibrationSize(display.size), display.size, calibration)) {
        // On failure, the small size lets the real start-up report why.
        options.size = calibrationSize(display.size);
        return false;
    }
    const AutoChoice choice = chooseForOptions(options, calibration, display);
    // What the last start chose here is kept within a margin.
    writeAutoMemory(autoMemoryPath(), display.size, options.windowed, calibration.threads, choice.size);
    std::fputs(describeAutoChoice(choice, calibration).c_str(), stderr);
    options.size = choice.size;
    // A window's multiple is overwritten only in windowed mode; in full screen the option stays as
    // it was.
    if (options.windowed) options.windowScale = choice.windowScale;
    if (choiceText != nullptr) *choiceText = summarizeAutoChoice(choice);
    return true;
}
