#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "output/benchmark.h"
#include "show/frame_times.h"
#include "tests/support/recording_screen.h"
#include "tests/support/scene_parts.h"
#include "tracer/scene.h"

namespace {

ParseResult parse(std::vector<const char*> args, DemoOptions& o, std::string& err) {
    args.insert(args.begin(), "orvanel2");
    std::string out;
    return parseOptions(static_cast<int>(args.size()), args.data(), o, out, err);
}

// True when t lies in the window as the time line opens and closes it.
bool inWindow(const ShowScene& w, int t) {
    if (w.start == 0) return t >= 0 && t < w.end;
    return t > w.start && t <= w.end;
}

}  // namespace

TEST(BenchmarkOptions, ReadsTheBenchmarkSwitches) {
    struct Case {
        std::vector<const char*> args;
        bool reference;
        int frames;
        const char* resolution;
    };
    const Case cases[] = {
        {{"--benchmark"}, false, 20, "320x240"},
        {{"--benchmark", "--resolution", "640x480"}, false, 20, "640x480"},
        {{"--resolution", "640x480", "--reference", "--benchmark"}, true, 20, "640x480"},
        {{"--benchmark", "--frames", "1"}, false, 1, "320x240"},
        {{"--frames", "10000", "--benchmark", "--reference"}, true, 10000, "320x240"},
    };
    for (const Case& c : cases) {
        DemoOptions o;
        std::string err;
        ASSERT_EQ(parse(c.args, o, err), ParseResult::Run) << err;
        EXPECT_TRUE(o.benchmark);
        EXPECT_EQ(o.reference, c.reference);
        EXPECT_EQ(o.benchmarkFrames, c.frames);
        EXPECT_EQ(sizeText(o.size), c.resolution);
        EXPECT_FALSE(o.screenshot);
    }
}

TEST(BenchmarkOptions, RefusesMisusedSwitches) {
    const std::vector<std::vector<const char*>> cases = {
        {"--reference"},                   // only with --benchmark
        {"--frames", "30"},                // likewise
        {"--benchmark", "--frames"},       // number missing
        {"--benchmark", "--frames", "0"},  // out of range
        {"--benchmark", "--frames", "10001"},
        {"--benchmark", "--frames", "-3"},
        {"--benchmark", "--frames", "20x"},
        {"--benchmark", "--resolution", "100x100"},       // below the smallest size
        {"--benchmark", "--screenshot", "100", "a.png"},  // one mode at a time
    };
    for (const auto& c : cases) {
        DemoOptions o;
        std::string err;
        EXPECT_EQ(parse(c, o, err), ParseResult::Error) << c.back();
        EXPECT_FALSE(err.empty());
    }
}

TEST(BenchmarkTimes, SpreadEvenlyInsideEveryWindow) {
    for (const ShowScene& w : SHOW_SCENES) {
        for (int frames : {1, 7, 20, 10000}) {
            const std::vector<int> times = windowMoments(w, frames);
            ASSERT_EQ(times.size(), static_cast<size_t>(frames)) << benchmarkName(w);
            const double slice = static_cast<double>(w.end - w.start) / frames;
            for (int i = 0; i < frames; ++i) {
                ASSERT_TRUE(inWindow(w, times[i])) << benchmarkName(w) << " frame " << i << " at " << times[i];
                // Each frame sits in the middle of its own slice of the window.
                EXPECT_NEAR(times[i], w.start + (i + 0.5) * slice, 1.0) << benchmarkName(w) << " frame " << i;
                if (i > 0) {
                    EXPECT_GT(times[i], times[i - 1]) << benchmarkName(w);
                }
            }
        }
    }
    EXPECT_TRUE(windowMoments(SHOW_SCENES[0], 0).empty());
}

TEST(BenchmarkTimes, WindowsFollowTheTimeLine) {
    const int starts[] = {0, 41000, 81000, 121000, 161000, 201000};
    const int ends[] = {38000, 78000, 118000, 158000, 198000, 240000};
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        EXPECT_EQ(SHOW_SCENES[i].start, starts[i]);
        EXPECT_EQ(SHOW_SCENES[i].end, ends[i]);
    }
    // With 20 frames the intro is measured at 950, 2850, ... 37050 ms.
    const std::vector<int> intro = windowMoments(SHOW_SCENES[0], 20);
    EXPECT_EQ(intro.front(), 950);
    EXPECT_EQ(intro[1], 2850);
    EXPECT_EQ(intro.back(), 37050);
}

TEST(BenchmarkStatistics, PercentilesInterpolateBetweenSortedValues) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    const Case cases[] = {
        {{}, 0.5, 0.0},
        {{7.0}, 0.5, 7.0},
        {{7.0}, 0.95, 7.0},
        {{4.0, 1.0, 3.0}, 0.5, 3.0},       // unsorted, odd count
        {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.5},  // even count: between the middle two
        {{10.0, 0.0}, 0.95, 9.5},
        {{5.0, 1.0, 2.0, 3.0, 4.0}, 1.0, 5.0},
        {{5.0, 1.0, 2.0, 3.0, 4.0}, 0.0, 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.p), c.expected) << c.p;

    // 20 frames: the 95th percentile lies between the 19th and the 20th value.
    std::vector<double> ms;
    for (int i = 1; i <= 20; ++i) ms.push_back(i);
    EXPECT_DOUBLE_EQ(percentile(ms, 0.95), 19.05);
    EXPECT_DOUBLE_EQ(percentile(ms, 0.5), 10.5);

    FrameFigures f;
    f.frameMs = {10.0, 30.0};
    EXPECT_DOUBLE_EQ(f.framesPerSecond(), 50.0);
    EXPECT_DOUBLE_EQ(FrameFigures().framesPerSecond(), 0.0);
}

TEST(BenchmarkStatistics, PictureDifferencePerChannelAndOverTheThreshold) {
    const uint32_t reference[4] = {0x00102030u, 0x00ffffffu, 0x00000000u, 0x00808080u};
    const uint32_t picture[4] = {
        0x00102030u,  // equal
        0x00f7ffffu,  // red 8 below: not different enough
        0x00000009u,  // blue 9 above: different
        0x00707080u,  // red and green 16 below: one differing pixel
    };
    PictureDifference d;
    d.add(picture, reference, 4);
    EXPECT_EQ(d.pixels, 4);
    EXPECT_EQ(d.differing, 2);
    EXPECT_DOUBLE_EQ(d.meanPerChannel(), (8.0 + 9.0 + 16.0 + 16.0) / 12.0);
    EXPECT_DOUBLE_EQ(d.differingShare(), 0.5);

    // Order does not matter, and sums carry over frames.
    PictureDifference back;
    back.add(reference, picture, 4);
    EXPECT_DOUBLE_EQ(back.absoluteSum, d.absoluteSum);
    d.add(back);
    EXPECT_EQ(d.pixels, 8);
    EXPECT_EQ(d.differing, 4);
    EXPECT_DOUBLE_EQ(PictureDifference().meanPerChannel(), 0.0);
}

TEST(BenchmarkReference, ReferenceModeTracesEveryGridPointAndWritesEveryPixelOnce) {
    testsupport::RecordingScreen vp(32, 24);
    ORV_scene scene;
    vp.attach(scene);
    scene.flaresEnabled = false;
    std::unique_ptr<ORV_primitiveSphere> ball(
        testsupport::makeSphere({0.0f, 0.0f, 5.0f}, 1.0f, testsupport::plainMaterial({0.2f, 0.8f, 0.4f})));
    scene.addSphere(ball.get());
    scene.addLight(testsupport::makeLight({0.0f, -5.0f, 0.0f}));

    // The adaptive walk fills the empty surroundings from block corners.
    renderFrame(scene, 0, vp.target());
    EXPECT_GT(vp.renderer.lastFrame().fills.interpolatedBlocks, 0);
    EXPECT_LT(vp.renderer.lastFrame().rays.primary, 33L * 25L);
    const std::vector<uint32_t> adaptive = vp.pixels;

    // The reference walk traces every grid point and leaves nothing to interpolation.
    renderFrame(scene, 0, vp.target(true));
    EXPECT_EQ(vp.renderer.lastFrame().fills.interpolatedBlocks, 0);
    EXPECT_EQ(vp.renderer.lastFrame().rays.primary, 33L * 25L);
    EXPECT_EQ(vp.renderer.lastFrame().fills.leafPixels, 32 * 24);

    // Both pictures show the ball on black in the same place.
    const size_t centre = 12 * 32 + 16;
    EXPECT_NE(vp.pixels[centre], 0u);
    EXPECT_EQ(vp.pixels[0], 0u);
    EXPECT_EQ(adaptive[0], 0u);
    EXPECT_NE(adaptive[centre], 0u);
}

TEST(BenchmarkRun, MeasuresEveryWindowWithItsOwnSceneAndItsReference) {
    // A tiny screen keeps the run short; the frame code is the show's own.
    DemoOptions options;
    options.size = {64, 48};
    options.benchmark = true;
    options.reference = true;
    options.benchmarkFrames = 2;
    ShowBenchmark benchmark(options);
    ASSERT_EQ(benchmark.run(), 0);

    const double gridPoints = 65.0 * 49.0;
    const double blockCorners = 17.0 * 13.0;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        const char* name = benchmarkName(SHOW_SCENES[i]);
        ASSERT_EQ(benchmark.adaptive[i].frameMs.size(), 2u) << name;
        ASSERT_EQ(benchmark.reference[i].frameMs.size(), 2u) << name;
        // The rays are those of the scene the time line rendered: every block
        // corner at least, and every grid point in the reference frames.
        EXPECT_GE(benchmark.adaptive[i].primary, 2.0 * blockCorners) << name;
        EXPECT_LE(benchmark.adaptive[i].primary, 2.0 * gridPoints) << name;
        EXPECT_EQ(benchmark.reference[i].primary, 2.0 * gridPoints) << name;
        EXPECT_EQ(benchmark.difference[i].pixels, 2L * 64L * 48L) << name;
    }

    const std::string report = benchmark.report();
    for (const ShowScene& w : SHOW_SCENES)
        EXPECT_NE(report.find(benchmarkName(w)), std::string::npos) << benchmarkName(w);
    EXPECT_NE(report.find("Intro"), std::string::npos) << "the backdrop's row";
    EXPECT_NE(report.find("Whole show"), std::string::npos);
    EXPECT_NE(report.find("Reference"), std::string::npos);
}

TEST(BenchmarkOptions, ReadsTheFormatAndTheThreads) {
    struct Case {
        std::vector<const char*> args;
        bool csv;
        int threads;
    };
    const Case cases[] = {
        {{"--benchmark", "--format", "csv"}, true, 0},
        {{"--benchmark", "--format=text", "--threads", "3"}, false, 3},
        {{"--threads", "1", "--format", "csv", "--benchmark"}, true, 1},
    };
    for (const Case& c : cases) {
        DemoOptions o;
        std::string err;
        ASSERT_EQ(parse(c.args, o, err), ParseResult::Run) << err;
        EXPECT_EQ(o.benchmarkCsv, c.csv);
        EXPECT_EQ(o.threads, c.threads);
    }
    const std::vector<std::vector<const char*>> refused = {
        {"--format", "csv"},                 // only with --benchmark
        {"--benchmark", "--format", "xml"},  // text or csv
        {"--benchmark", "--format"},         // value missing
        {"--benchmark", "--threads", "0"},   // 1..64
    };
    for (const auto& c : refused) {
        DemoOptions o;
        std::string err;
        EXPECT_EQ(parse(c, o, err), ParseResult::Error) << c.back();
    }
}

// The comma-separated report: the fixed header, one row per scene in show
// order, the whole show last; the rays summed over the threads are those a
// single thread traces.
TEST(BenchmarkRun, CsvRowsPerSceneAndTheSameRaysWithTwoThreads) {
    std::vector<std::vector<std::string>> rows[2];
    for (int run = 0; run < 2; ++run) {
        DemoOptions options;
        options.size = {64, 48};
        options.benchmark = true;
        options.benchmarkFrames = 2;
        options.benchmarkCsv = true;
        options.threads = run + 1;
        ShowBenchmark benchmark(options);
        ASSERT_EQ(benchmark.run(), 0);
        std::istringstream lines(benchmark.report());
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, CSV_HEADER);
        EXPECT_EQ(line.rfind(
                      "scene,frames,threads,wall_median_ms,wall_p95_ms,fps,cpu_median_ms,primary,secondary,shadow,", 0),
                  0u);
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ',')) fields.push_back(cell);
            ASSERT_EQ(fields.size(), 22u) << line;
            rows[run].push_back(fields);
        }
        ASSERT_EQ(rows[run].size(), static_cast<size_t>(SHOW_SCENE_COUNT) + 1);
        for (int i = 0; i < SHOW_SCENE_COUNT; ++i) EXPECT_EQ(rows[run][i][0], benchmarkName(SHOW_SCENES[i]));
        EXPECT_EQ(rows[run].back()[0], "Whole show");
        EXPECT_EQ(rows[run].back()[1], std::to_string(2 * SHOW_SCENE_COUNT));
        for (const auto& r : rows[run]) EXPECT_EQ(r[2], std::to_string(run + 1));
    }
    // Rays, and the tests of eye and mirror rays, do not depend on the
    // threads (shadow rays ask each thread's last occluder first, so theirs may).
    for (size_t i = 0; i < rows[0].size(); ++i)
        for (int column = 7; column <= 17; ++column) EXPECT_EQ(rows[0][i][column], rows[1][i][column]) << rows[0][i][0];
    // The scenes with combinations test leaves and bounds.
    EXPECT_GT(std::stod(rows[0].back()[10]) + std::stod(rows[0].back()[11]) + std::stod(rows[0].back()[12]), 0.0);
    EXPECT_GT(std::stod(rows[0].back()[13]), 0.0);
}
