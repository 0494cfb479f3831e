// The "auto" size: candidates of the display's shape, the estimate from a
// calibration, the choice, and the calibration run itself (headless, and
// with the size of a real X display under the virtual X server).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/windowsystem.h"
#include "show/autosize.h"

namespace {

// A calibration at 426x240 whose frame times, scaled up, would be showMs and
// heaviestMs at 1920x1080 (Executive Toy the heaviest).
Calibration calibrationFor(double showMsAt1080, double heaviestMsAt1080) {
    Calibration c;
    c.size = {426, 240};
    c.threads = 2;
    const double down = expectedFrameMs(1.0, 1920.0 * 1080.0, 426.0 * 240.0);
    for (double& ms : c.sceneMs) ms = showMsAt1080 * down;
    c.sceneMs[3] = heaviestMsAt1080 * down;
    return c;
}

bool meets(const Calibration& c, PictureSize s) {
    const double pixels = static_cast<double>(s.width) * s.height;
    const double calibrated = static_cast<double>(c.size.width) * c.size.height;
    double heaviest = 0.0;
    for (double ms : c.sceneMs) heaviest = std::max(heaviest, ms);
    return expectedFrameMs(showMedianMs(c.sceneMs), calibrated, pixels) * AUTO_SHOW_FPS <= 1000.0 &&
           expectedFrameMs(heaviest, calibrated, pixels) * AUTO_HEAVIEST_FPS <= 1000.0;
}

}  // namespace

TEST(AutoSize, FrameTimeGrowsWithPixelCountToTheMeasuredPower) {
    EXPECT_DOUBLE_EQ(expectedFrameMs(8.0, 76800.0, 76800.0), 8.0);
    EXPECT_DOUBLE_EQ(expectedFrameMs(8.0, 76800.0, 4 * 76800.0), 8.0 * std::pow(4.0, COST_EXPONENT));
    EXPECT_LT(expectedFrameMs(8.0, 76800.0, 4 * 76800.0), 32.0);  // less than in proportion
}

// The show's median weighs each scene by its window: the four 37-second
// scenes and the longer intro and Cliche.
TEST(AutoSize, ShowMedianWeighsTheScenesByTheirWindows) {
    const double rising[SHOW_SCENE_COUNT] = {1, 2, 3, 4, 5, 6};
    // Intro 38 s + 37 s + 37 s = 112 s is just short of half the 225 s of windows.
    EXPECT_EQ(showMedianMs(rising), 4.0);
    const double unmeasured[SHOW_SCENE_COUNT] = {1, 0, 0, 0, 2, 3};  // take the slowest, 3
    EXPECT_EQ(showMedianMs(unmeasured), 3.0);
    const double same[SHOW_SCENE_COUNT] = {5, 5, 5, 5, 5, 5};
    EXPECT_EQ(showMedianMs(same), 5.0);
}

TEST(AutoSize, CandidatesHaveTheDisplaysShapeAndFitIt) {
    struct Case {
        PictureSize display;
        bool windowed;
        int scale;
        PictureSize largest;
    } cases[] = {
        {{1920, 1080}, false, 1, {1920, 1080}}, {{2560, 1080}, false, 1, {2560, 1080}},
        {{1280, 1024}, false, 1, {1280, 1024}}, {{1366, 768}, false, 1, {1366, 768}},
        {{1920, 1080}, true, 1, {1750, 984}},  // room for the frame: 1888 x 984 at most
        {{1920, 1080}, true, 2, {874, 492}},   // twice as large on the screen
        {{3840, 2160}, false, 1, {3840, 2160}},
    };
    for (const Case& c : cases) {
        const std::vector<PictureSize> sizes = autoCandidates(c.display, c.windowed, c.scale);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes[0].width, c.largest.width) << c.display.width << "x" << c.display.height;
        EXPECT_EQ(sizes[0].height, c.largest.height) << c.display.width << "x" << c.display.height;
        const double aspect = static_cast<double>(c.display.width) / c.display.height;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const PictureSize s = sizes[i];
            EXPECT_EQ(s.width % 2, 0);
            EXPECT_EQ(s.height % 2, 0);
            EXPECT_GE(s.height, MIN_HEIGHT);
            EXPECT_LE(s.width * c.scale, c.display.width);
            EXPECT_LE(s.height * c.scale, c.display.height);
            EXPECT_NEAR(s.width, s.height * aspect, 1.01) << s.width << "x" << s.height;
            if (i > 0) {
                EXPECT_LT(s.height, sizes[i - 1].height);
            }
        }
    }
    // The common 16:9 sizes are among them, and the display's whole divisions.
    const std::vector<PictureSize> wide = autoCandidates({1920, 1080}, false, 1);
    for (PictureSize expected :
         {PictureSize{1600, 900}, PictureSize{1366, 768}, PictureSize{1280, 720}, PictureSize{960, 540},
          PictureSize{640, 360}, PictureSize{480, 270}, PictureSize{384, 216}, PictureSize{320, 180}}) {
        bool found = false;
        for (PictureSize s : wide) found = found || (s.width == expected.width && s.height == expected.height);
        EXPECT_TRUE(found) << expected.width << "x" << expected.height;
    }
}

bool isWholeFactor(PictureSize s, PictureSize display) {
    return display.width % s.width == 0 && display.height % s.height == 0 &&
           display.width / s.width == display.height / s.height;
}

// The largest candidate that meets 60 frames per second over the show and 30
// in its heaviest scene, or a sharper one (the display's pixels whole squares
// of the picture's) down to three quarters of its height; the display's own
// size on a fast machine, the smallest when none meets them.
TEST(AutoSize, ChoosesTheLargestSizeThatMeetsBothRatesOrASharperOneNearIt) {
    for (PictureSize display : {PictureSize{1920, 1080}, PictureSize{2560, 1080}, PictureSize{3840, 2160}}) {
        const std::vector<PictureSize> sizes = autoCandidates(display, false, 1);
        for (double heaviestMs = 10.0; heaviestMs < 4000.0; heaviestMs *= 1.07) {
            const Calibration calibration = calibrationFor(heaviestMs / 3.0, heaviestMs);
            const AutoChoice choice = chooseAutoSize(calibration, display, true, false, 1);
            const std::string label = sizeText(display) + " at " + std::to_string(heaviestMs) + " ms";
            size_t largest = 0;
            while (largest < sizes.size() && !meets(calibration, sizes[largest])) ++largest;
            if (largest == sizes.size()) {
                EXPECT_EQ(choice.size, sizes.back()) << label;
                EXPECT_FALSE(choice.meetsTargets) << label;
                continue;
            }
            EXPECT_TRUE(choice.meetsTargets) << label;
            EXPECT_TRUE(meets(calibration, choice.size)) << label;
            EXPECT_EQ(choice.wholeFactor, isWholeFactor(choice.size, display)) << label;
            // The first sharp size at or below the largest that meets, if near enough.
            PictureSize expected = sizes[largest];
            for (size_t i = largest; i < sizes.size() && sizes[i].height >= sizes[largest].height * 0.75; ++i)
                if (isWholeFactor(sizes[i], display)) {
                    expected = sizes[i];
                    break;
                }
            EXPECT_EQ(choice.size, expected) << label << ": " << sizeText(choice.size);
            EXPECT_EQ(choice.heaviestScene, 3) << label;
        }
    }
    const PictureSize display{1920, 1080};
    EXPECT_EQ(chooseAutoSize(calibrationFor(10.0, 20.0), display, true, false, 1).size, display);
    // 1280x720 meets the rates and 1366x768 does not: 960x540 shows each pixel as two by two.
    const Calibration at720 =
        calibrationFor(5.0, 1000.0 / 30.0 * std::pow(1280.0 * 720 / (1920.0 * 1080), -0.8) * 0.99);
    ASSERT_TRUE(meets(at720, {1280, 720}));
    ASSERT_FALSE(meets(at720, {1366, 768}));
    EXPECT_EQ(chooseAutoSize(at720, display, true, false, 1).size, (PictureSize{960, 540}));
    EXPECT_EQ(chooseAutoSize(calibrationFor(2000.0, 4000.0), display, true, false, 1).size.height, MIN_HEIGHT);

    // What it prints: the size, the display, the rates and the heaviest scene.
    const AutoChoice limited = chooseAutoSize(calibrationFor(10.0, 50.0), display, true, false, 1);
    Calibration calibration = calibrationFor(10.0, 50.0);
    const std::string line = describeAutoChoice(limited, calibration);
    EXPECT_NE(line.find("auto resolution " + sizeText(limited.size) + " for a 1920x1080 display:"), std::string::npos)
        << line;
    EXPECT_NE(line.find("in Executive Toy"), std::string::npos) << line;
    EXPECT_EQ(line.find("misses"), std::string::npos) << line;
    const AutoChoice unknown = chooseAutoSize(calibration, display, false, false, 1);
    EXPECT_NE(describeAutoChoice(unknown, calibration).find("unknown, assumed"), std::string::npos);
    // A machine too slow for the smallest size is told so.
    const AutoChoice slow = chooseAutoSize(calibrationFor(2000.0, 4000.0), display, true, false, 1);
    EXPECT_NE(describeAutoChoice(slow, calibration).find("even the smallest size misses"), std::string::npos);
    EXPECT_NE(summarizeAutoChoice(slow).find("slow"), std::string::npos);
}

// The frame's way to the display costs per display pixel: it lowers the
// rates, more on a large display, and no rate is promised above the limit.
TEST(AutoSize, ShowingTheFrameIsCountedAndTheLimitHolds) {
    const PictureSize display{3840, 2160};
    Calibration calibration = calibrationFor(4.0, 12.0);
    const AutoChoice free = chooseAutoSize(calibration, display, true, false, 1);
    calibration.scaleMsPerPixel = 4.0 / (3840.0 * 2160.0);    // 4 ms to enlarge onto 4K
    calibration.presentMsPerPixel = 6.0 / (3840.0 * 2160.0);  // 6 ms to hand it over
    const AutoChoice costly = chooseAutoSize(calibration, display, true, false, 1);
    EXPECT_LT(costly.size.height, free.size.height);
    // The estimate at one size: tracing plus 10 ms when enlarged, 6 ms at the display's own size.
    const SizeEstimate enlarged = estimateSize(calibration, {1920, 1080}, display, false, 1, 0.0);
    const double traced = expectedFrameMs(calibration.sceneMs[0], 426.0 * 240, 1920.0 * 1080);
    EXPECT_NEAR(enlarged.showFps, 1000.0 / (traced + 10.0), 0.01);
    EXPECT_TRUE(enlarged.wholeFactor);
    const SizeEstimate native = estimateSize(calibration, display, display, false, 1, 0.0);
    EXPECT_NEAR(native.showFps, 1000.0 / (expectedFrameMs(calibration.sceneMs[0], 426.0 * 240, 3840.0 * 2160) + 6.0),
                0.01);
    // Held to 60: never promised more.
    const AutoChoice held = chooseAutoSize(calibrationFor(1.0, 2.0), {1920, 1080}, true, false, 1, 60.0);
    EXPECT_EQ(held.showFps, 60.0);
    EXPECT_EQ(held.heaviestFps, 60.0);
    EXPECT_NE(describeAutoChoice(held, calibration).find("60 (the most the show draws here)"), std::string::npos);
}

// Windowed, the window is the largest whole multiple of the size that fits.
TEST(AutoSize, AWindowIsTheLargestWholeMultipleThatFits) {
    const struct {
        PictureSize size, display;
        int multiple;
    } cases[] = {
        {{640, 360}, {1920, 1080}, 2},  // 1280x720; three times would not leave room for the frame
        {{534, 300}, {1920, 1080}, 3},  {{1750, 984}, {1920, 1080}, 1}, {{214, 120}, {3840, 2160}, 17},
        {{1920, 1080}, {1280, 720}, 1},  // larger than the display: never less than once
    };
    for (const auto& c : cases) EXPECT_EQ(windowMultiple(c.size, c.display), c.multiple) << sizeText(c.size);
    const AutoChoice choice = chooseAutoSize(calibrationFor(40.0, 120.0), {1920, 1080}, true, true, 1);
    EXPECT_EQ(choice.windowScale, windowMultiple(choice.size, {1920, 1080}));
    EXPECT_TRUE(choice.wholeFactor);
}

// A size kept from the last start stays while it is within the margin, so a
// machine near a limit picks the same size every time.
TEST(AutoSize, TheLastSizeStaysWithinTheMargin) {
    const PictureSize display{1920, 1080};
    const std::vector<PictureSize> sizes = autoCandidates(display, false, 1);
    // The heaviest scene just meets its rate at 960x540.
    const double at540 = 1000.0 / 30.0 * std::pow(960.0 * 540 / (1920.0 * 1080), -0.8);
    const struct {
        double heaviestMs;  // at 1920x1080
        PictureSize kept;
        PictureSize chosen;
    } cases[] = {
        {at540 * 0.99, {960, 540}, {960, 540}}, {at540 * 1.05, {960, 540}, {960, 540}},  // just missing now: kept
        {at540 * 1.30, {960, 540}, {640, 360}},                                          // clearly missing: gives way
        {at540 * 0.95, {640, 360}, {640, 360}},  // the larger one barely meets: kept
        {at540 * 0.70, {640, 360}, {960, 540}},  // the larger one clearly meets: moves up
        {at540 * 0.99, {123, 456}, {960, 540}},  // not a candidate: ignored
    };
    for (const auto& c : cases) {
        const Calibration calibration = calibrationFor(5.0, c.heaviestMs);
        const AutoChoice choice = chooseAutoSize(calibration, display, true, false, 1, 0.0, &c.kept);
        EXPECT_EQ(choice.size, c.chosen) << c.heaviestMs / at540 << " kept " << sizeText(c.kept);
    }
    (void)sizes;
}

TEST(AutoSize, TheLastSizeIsKeptPerDisplayInTheUsersCache) {
    const std::string path = ::testing::TempDir() + "cache/orvanel2/auto-size";
    PictureSize size;
    EXPECT_FALSE(readAutoMemory(path, {1920, 1080}, false, 2, size)) << "nothing kept yet";
    ASSERT_TRUE(writeAutoMemory(path, {1920, 1080}, false, 2, {640, 360}));
    ASSERT_TRUE(writeAutoMemory(path, {3840, 2160}, false, 2, {768, 432}));
    ASSERT_TRUE(writeAutoMemory(path, {1920, 1080}, false, 2, {480, 270}));  // replaces the first
    EXPECT_TRUE(readAutoMemory(path, {1920, 1080}, false, 2, size));
    EXPECT_EQ(size, (PictureSize{480, 270}));
    EXPECT_TRUE(readAutoMemory(path, {3840, 2160}, false, 2, size));
    EXPECT_EQ(size, (PictureSize{768, 432}));
    EXPECT_FALSE(readAutoMemory(path, {1920, 1080}, true, 2, size)) << "a window is another case";
    EXPECT_FALSE(readAutoMemory(path, {1920, 1080}, false, 8, size)) << "so are other threads";
    // A damaged file is no memory.
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("display 1920x1080 fullscreen threads 2 size 99999x1\n\x01\x02garbage", f);
    std::fclose(f);
    EXPECT_FALSE(readAutoMemory(path, {1920, 1080}, false, 2, size));
    EXPECT_TRUE(writeAutoMemory(path, {1920, 1080}, false, 2, {640, 360}));
    EXPECT_TRUE(readAutoMemory(path, {1920, 1080}, false, 2, size));
    EXPECT_FALSE(writeAutoMemory("", {1920, 1080}, false, 2, {640, 360}));
}

TEST(AutoSize, CalibrationSizeIsSmallAndOfTheDisplaysShape) {
    EXPECT_EQ(calibrationSize({1920, 1080}).width, 426);
    EXPECT_EQ(calibrationSize({1280, 1024}).width, 300);
    EXPECT_EQ(calibrationSize({2560, 1080}).width, 568);
    EXPECT_EQ(calibrationSize({1920, 1080}).height, CALIBRATION_HEIGHT);
}

// Headless the display's size is unknown: 1920x1080 is assumed, the choice is
// of its shape and the line goes to standard error. The environment the
// calibration borrows is given back.
TEST(AutoSize, ResolvesAutoHeadlessAndSaysSo) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_AUDIODRIVER");
    DemoOptions options;
    options.autoSize = true;
    options.windowed = true;
    options.music = false;
    options.showDialog = false;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(resolveAutoResolution(options));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(options.autoSize);
    const int w = options.size.width, h = options.size.height;
    EXPECT_NEAR(w, h * 16.0 / 9.0, 1.01);
    EXPECT_LE(w, 1920);
    EXPECT_NE(said.find("auto resolution " + sizeText(options.size)), std::string::npos) << said;
    EXPECT_NE(said.find("for a 1920x1080 display (its size unknown, assumed)"), std::string::npos) << said;
    // The window is as large as whole multiples allow.
    EXPECT_EQ(options.windowScale, windowMultiple(options.size, {1920, 1080}));
    EXPECT_EQ(std::string(std::getenv("SDL_VIDEODRIVER")), "dummy");
    EXPECT_EQ(std::getenv("SDL_AUDIODRIVER"), nullptr);

    // Other sizes are left alone, and nothing is said.
    options.size = {640, 480};
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(resolveAutoResolution(options));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sizeText(options.size), "640x480");
}

// On a real X display the display's own size is known and the choice has its
// shape (the tests' virtual X server is 1024x768).
TEST(AutoSize, ResolvesAutoForTheSizeOfAnXDisplay) {
    unsetenv("SDL_VIDEODRIVER");
    if (!windowSystemAvailable()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    DemoOptions options;
    options.autoSize = true;
    options.music = false;
    options.showDialog = false;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(resolveAutoResolution(options));
    const std::string said = ::testing::internal::GetCapturedStderr();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(said.find("unknown"), std::string::npos) << said;
    const size_t at = said.find(" display:");
    ASSERT_NE(at, std::string::npos) << said;
    const size_t from = said.rfind(' ', at - 1) + 1;
    PictureSize display;
    ASSERT_TRUE(parseResolution(said.substr(from, at - from), display)) << said;
    const int dw = display.width, dh = display.height, w = options.size.width, h = options.size.height;
    EXPECT_LE(w, dw);
    EXPECT_LE(h, dh);
    EXPECT_NEAR(w, h * static_cast<double>(dw) / dh, 1.01);
}
