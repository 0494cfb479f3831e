/*
 * Runs the show headless, timing each frame of every scene by wall clock and by process processor
 * time, and gathers the ray and test counts per scene into FrameFigures. With the reference
 * option, each moment is drawn a second time with every pixel traced, and the two pictures are
 * compared in a PictureDifference. run must finish before report, which prints the figures as
 * fixed-width tables or, with the CSV option, as comma-separated rows. Each table and the CSV
 * output end with a "Whole show" row built by merging the scenes' figures with add.
 */
#include "output/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "show/frame_times.h"
#include "show/show.h"

namespace {

constexpr double MEDIAN = 0.5;
constexpr double HIGH_PERCENTILE = 0.95;
constexpr double MS_PER_SECOND = 1000.0;
// Mask for one 8-bit channel of a packed pixel, after shifting it to the low byte.
constexpr int CHANNEL_MASK = 0xff;
// Name given to a scene whose title is null.
constexpr const char* BACKDROP_NAME = "Intro";

// Processor time of the whole process in milliseconds, every tracing thread
// included: unlike the wall clock it does not grow while other programs share
// the processors.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds combined into milliseconds, e.g. 2 s and 500000000 ns give 2500 ms.
    return static_cast<double>(now.tv_sec) * MS_PER_SECOND + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The machine's one-minute load average, -1 when unknown.
double loadAverage() {
    double load[1] = {-1.0};
    // getloadavg returns how many samples it filled, so anything other than exactly one (such as
    // -1 on failure) reports -1.
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// A ray kind's tests per ray: sphere, cylinder, plane, bound.
void testsPerRay(const FrameFigures& f, int kind, double out[4]) {
    const double rays = f.raysOf(kind);
    const TestCounts& t = f.tests[kind];
    // A kind that cast no rays divides by 1, giving its raw counts instead of dividing by zero.
    const double n = rays > 0.0 ? rays : 1.0;
    out[0] = static_cast<double>(t.sphere) / n;
    out[1] = static_cast<double>(t.cylinder) / n;
    out[2] = static_cast<double>(t.plane) / n;
    out[3] = static_cast<double>(t.bound) / n;
}

// The tests per ray of every kind as comma-separated columns (leading comma).
std::string csvTests(const FrameFigures& f) {
    std::string text;
    for (int kind = 0; kind < RAY_KINDS; ++kind) {
        double v[4];
        testsPerRay(f, kind, v);
        char part[120];
        // Four columns per kind of ray, so RAY_KINDS kinds append twelve columns.
        std::snprintf(part, sizeof part, ",%.3f,%.3f,%.3f,%.3f", v[0], v[1], v[2], v[3]);
        text += part;
    }
    return text;
}

// One table row: frames, median and 95th-percentile frame time, frames per
// second, median processor time, rays per frame.
std::string figuresRow(const char* name, const FrameFigures& f) {
    // With no frames the rays are divided by 1, not zero; percentile then gets an empty list.
    const double n = f.frameMs.empty() ? 1.0 : static_cast<double>(f.frameMs.size());
    char line[200];
    std::snprintf(line, sizeof line, "%-18s %6zu %9.2f %9.2f %8.2f %9.2f %10.0f %10.0f %10.0f\n", name,
                  f.frameMs.size(), percentile(f.frameMs, MEDIAN), percentile(f.frameMs, HIGH_PERCENTILE),
                  f.framesPerSecond(), percentile(f.cpuMs, MEDIAN), f.primary / n, f.secondary / n, f.shadow / n);
    return line;
}

// One comma-separated row: scene, frames, threads, median and 95th-percentile
// wall time, frames per second, median processor time, rays per frame.
std::string csvRow(const char* name, const FrameFigures& f, int threads) {
    const double n = f.frameMs.empty() ? 1.0 : static_cast<double>(f.frameMs.size());
    char line[200];
    std::snprintf(line, sizeof line, "%s,%zu,%d,%.3f,%.3f,%.3f,%.3f,%.0f,%.0f,%.0f", name, f.frameMs.size(), threads,
                  percentile(f.frameMs, MEDIAN), percentile(f.frameMs, HIGH_PERCENTILE), f.framesPerSecond(),
                  percentile(f.cpuMs, MEDIAN), f.primary / n, f.secondary / n, f.shadow / n);
    // The test columns follow the ten base columns on the same row.
    return line + csvTests(f) + "\n";
}

// One table row of tests per ray: for each kind of ray, leaves (sphere,
// cylinder, plane) and bounds.
std::string testsRow(const char* name, const FrameFigures& f) {
    std::string text;
    char part[120];
    std::snprintf(part, sizeof part, "%-18s", name);
    text += part;
    for (int kind = 0; kind < RAY_KINDS; ++kind) {
        double v[4];
        testsPerRay(f, kind, v);
        std::snprintf(part, sizeof part, " %6.2f %6.2f %6.2f %6.2f", v[0], v[1], v[2], v[3]);
        text += part;
    }
    return text + "\n";
}

std::string testsTable(const FrameFigures figures[SHOW_SCENE_COUNT]) {
    std::string text =
        "\nTests per ray\n"
        "                   eye                         mirror and glass            shadow\n"
        "scene              sphere    cyl  plane  bound sphere    cyl  plane  bound sphere    cyl  plane  bound\n";
    // Collects every scene's figures, so the last row gives tests per ray over all the rays of the
    // show rather than a mean of the scenes' rates.
    FrameFigures show;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        text += testsRow(benchmarkName(SHOW_SCENES[i]), figures[i]);
        show.add(figures[i]);
    }
    return text + testsRow("Whole show", show);
}

std::string figuresTable(const char* title, const FrameFigures figures[SHOW_SCENE_COUNT]) {
    std::string text = title;
    text +=
        "\nscene              frames    median       p95      fps       cpu    primary  secondary     shadow\n"
        "                              (ms)      (ms)           median rays/frame rays/frame rays/frame\n"
        "                                                         (ms)\n";
    // Same merge for the timing table: the whole-show percentiles come from all the frames pooled.
    FrameFigures show;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        text += figuresRow(benchmarkName(SHOW_SCENES[i]), figures[i]);
        show.add(figures[i]);
    }
    text += figuresRow("Whole show", show);
    return text;
}

double sum(const std::vector<double>& ms) {
    double total = 0.0;
    for (double v : ms) total += v;
    return total;
}

// Reference processor time over adaptive processor time of the same frames.
double speedUp(const FrameFigures& adaptive, const FrameFigures& reference) {
    const double a = sum(adaptive.cpuMs);
    // No adaptive processor time gives 0 instead of infinity.
    return a > 0.0 ? sum(reference.cpuMs) / a : 0.0;
}

std::string differenceRow(const char* name, const PictureDifference& d, double faster) {
    char line[200];
    std::snprintf(line, sizeof line, "%-18s %8.2f %13.3f %14.2f\n", name, faster, d.meanPerChannel(),
                  100.0 * d.differingShare());
    return line;
}

}  // namespace

const char* benchmarkName(const ShowScene& window) { return window.title != nullptr ? window.title : BACKDROP_NAME; }

void FrameFigures::add(const FrameFigures& other) {
    // Frame times are appended, not averaged, so later percentiles see every frame.
    frameMs.insert(frameMs.end(), other.frameMs.begin(), other.frameMs.end());
    cpuMs.insert(cpuMs.end(), other.cpuMs.begin(), other.cpuMs.end());
    primary += other.primary;
    secondary += other.secondary;
    shadow += other.shadow;
    for (int k = 0; k < RAY_KINDS; ++k) tests[k].add(other.tests[k]);
}

double FrameFigures::framesPerSecond() const {
    const double ms = sum(frameMs);
    // Frames per second from the total wall time, e.g. 4 frames taking 100 ms in all give 4 * 1000
    // / 100 = 40.
    return ms > 0.0 ? static_cast<double>(frameMs.size()) * MS_PER_SECOND / ms : 0.0;
}

void PictureDifference::add(const uint32_t* picture, const uint32_t* reference, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int largest = 0;
        // Shifts 0, 8 and 16 visit the three low bytes of each pixel; the top byte is not
        // compared.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((picture[i] >> shift) & CHANNEL_MASK);
            const int b = static_cast<int>((reference[i] >> shift) & CHANNEL_MASK);
            const int d = std::abs(a - b);
            absoluteSum += d;
            largest = std::max(largest, d);
        }
        // Differences 3, 12 and 0 add 15 to absoluteSum, and the pixel counts as differing only if
        // 12 exceeds DIFFERENCE_THRESHOLD.
        if (largest > DIFFERENCE_THRESHOLD) ++differing;
    }
    pixels += static_cast<long>(count);
}

void PictureDifference::add(const PictureDifference& other) {
    absoluteSum += other.absoluteSum;
    pixels += other.pixels;
    differing += other.differing;
}

double PictureDifference::meanPerChannel() const {
    // Three channels per pixel, matching the three bytes compared in add.
    return pixels > 0 ? absoluteSum / (3.0 * static_cast<double>(pixels)) : 0.0;
}

double PictureDifference::differingShare() const {
    return pixels > 0 ? static_cast<double>(differing) / static_cast<double>(pixels) : 0.0;
}

ShowBenchmark::ShowBenchmark(const DemoOptions& options_) : options(options_) {}

void ShowBenchmark::measureFrame(Show& show, int ms, bool everyPixel, FrameFigures& figures) {
    // Processor time is read outside the wall-clock pair, so its span covers the whole timed draw.
    const double cpuBegin = processCpuMs();
    const auto begin = std::chrono::steady_clock::now();
    show.drawFrame(ms, everyPixel);
    const auto end = std::chrono::steady_clock::now();
    figures.cpuMs.push_back(processCpuMs() - cpuBegin);
    figures.frameMs.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    // Read after drawFrame, so the counts belong to the frame just timed.
    const RayCounters& rays = show.lastFrameCounts().rays;
    figures.primary += static_cast<double>(rays.primary);
    figures.secondary += static_cast<double>(rays.secondary);
    figures.shadow += static_cast<double>(rays.shadow);
    for (int k = 0; k < RAY_KINDS; ++k) figures.tests[k].add(rays.tests[k]);
}

int ShowBenchmark::run() {
    // Headless and silent, as fast as it can.
    loadBefore = loadAverage();
    Show show;
    // If the show fails to open, run returns 1 and runBenchmark prints no report.
    if (!show.open(options)) return 1;
    threads = show.threads();

    std::vector<uint32_t> picture, referencePicture;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        std::fprintf(stderr, "benchmark: %s\n", benchmarkName(SHOW_SCENES[i]));
        // Each moment t is the show time, in milliseconds, passed to drawFrame.
        for (int t : windowMoments(SHOW_SCENES[i], options.benchmarkFrames)) {
            measureFrame(show, t, false, adaptive[i]);
            if (!options.reference) continue;

            // The same moment again with every pixel traced, then compared.
            copyPixels(show.picture(), picture);
            // The adaptive picture must already be copied out, because this draw replaces
            // show.picture().
            measureFrame(show, t, true, reference[i]);
            copyPixels(show.picture(), referencePicture);
            // Both copies come from the same show picture, and picture.size() is used as the count
            // for both.
            difference[i].add(picture.data(), referencePicture.data(), picture.size());
        }
    }
    show.close();
    loadAfter = loadAverage();
    return 0;
}

std::string ShowBenchmark::report() const {
    // The CSV output covers only the adaptive figures; reference times and picture differences are
    // left out.
    if (options.benchmarkCsv) {
        std::string text = CSV_HEADER;
        text += "\n";
        FrameFigures show;
        for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
            text += csvRow(benchmarkName(SHOW_SCENES[i]), adaptive[i], threads);
            show.add(adaptive[i]);
        }
        text += csvRow("Whole show", show, threads);
        return text;
    }
    char head[300];
    std::snprintf(head, sizeof head,
                  "Orvanel II benchmark: %s, frames per scene: %d, threads: %d\n"
                  "machine load (1-minute average): %.2f before, %.2f after\n"
                  "median and p95: wall time of a frame; cpu: processor time of all threads for it\n\n",
                  sizeText(options.size).c_str(), options.benchmarkFrames, threads, loadBefore, loadAfter);
    std::string text = head;
    text += figuresTable("Adaptive renderer", adaptive);
    text += testsTable(adaptive);
    // Without reference frames, reference and difference hold nothing, so the report ends here.
    if (!options.reference) return text;

    text += "\n";
    text += figuresTable("Reference (every pixel traced)", reference);
    char columns[200];
    std::snprintf(columns, sizeof columns,
                  "\nAdaptive against reference\n"
                  "scene              speed-up  mean |diff|  pixels > %d\n"
                  "                     (cpu)   per channel  levels (%%)\n",
                  DIFFERENCE_THRESHOLD);
    text += columns;
    FrameFigures allAdaptive, allReference;
    PictureDifference all;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        // The per-scene speed-up is the reference's total processor time over the adaptive total
        // for that scene's frames.
        text += differenceRow(benchmarkName(SHOW_SCENES[i]), difference[i], speedUp(adaptive[i], reference[i]));
        allAdaptive.add(adaptive[i]);
        allReference.add(reference[i]);
        all.add(difference[i]);
    }
    // The whole-show speed-up divides the pooled processor totals, so scenes with costlier frames
    // weigh more than in a mean of the scene ratios.
    text += differenceRow("Whole show", all, speedUp(allAdaptive, allReference));
    return text;
}

int runBenchmark(const DemoOptions& options) {
    ShowBenchmark benchmark(options);
    const int status = benchmark.run();
    // A failed run returns its status without printing anything.
    if (status != 0) return status;
    std::fputs(benchmark.report().c_str(), stdout);
    return 0;
}
