// The "auto" size: candidates of the display's shape, the estimate from a
// calibration, the choice, and the calibration run itself (headless, and
// with the size of a real X display under the virtual X server).
#include <gtest/gtest.h>

#include <cmath>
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
    // The common 16:9 sizes are among them.
    const std::vector<PictureSize> wide = autoCandidates({1920, 1080}, false, 1);
    for (PictureSize expected :
         {PictureSize{1600, 900}, PictureSize{1366, 768}, PictureSize{1280, 720}, PictureSize{960, 540}}) {
        bool found = false;
        for (PictureSize s : wide) found = found || (s.width == expected.width && s.height == expected.height);
        EXPECT_TRUE(found) << expected.width << "x" << expected.height;
    }
}

// The largest candidate that meets 60 frames per second over the show and 30
// in its heaviest scene; the display's own size on a fast machine, the
// smallest when none meets them.
TEST(AutoSize, ChoosesTheLargestSizeThatMeetsBothRates) {
    const PictureSize display{1920, 1080};
    struct Case {
        double showMs, heaviestMs;  // at 1920x1080
        const char* limit;
    } cases[] = {
        {10.0, 20.0, "fast: the display's size"},
        {10.0, 50.0, "the heaviest scene limits"},
        {30.0, 31.0, "the show's median limits"},
        {2000.0, 4000.0, "nothing meets: the smallest"},
    };
    for (const Case& c : cases) {
        const Calibration calibration = calibrationFor(c.showMs, c.heaviestMs);
        const AutoChoice choice = chooseAutoSize(calibration, display, true, false, 1);
        const std::vector<PictureSize> sizes = autoCandidates(display, false, 1);
        size_t at = 0;
        while (at < sizes.size() && (sizes[at].width != choice.size.width || sizes[at].height != choice.size.height))
            ++at;
        ASSERT_LT(at, sizes.size()) << c.limit;
        if (at > 0) {
            EXPECT_FALSE(meets(calibration, sizes[at - 1])) << c.limit;
        }
        if (at + 1 < sizes.size()) {
            EXPECT_TRUE(meets(calibration, choice.size)) << c.limit;
        }
        EXPECT_EQ(choice.heaviestScene, 3) << c.limit;
        EXPECT_GT(choice.showFps, 0.0);
    }
    EXPECT_EQ(chooseAutoSize(calibrationFor(10.0, 20.0), display, true, false, 1).size.width, 1920);
    const AutoChoice limited = chooseAutoSize(calibrationFor(10.0, 50.0), display, true, false, 1);
    EXPECT_LT(limited.size.height, 1080);
    EXPECT_GE(limited.heaviestFps, AUTO_HEAVIEST_FPS);
    EXPECT_EQ(chooseAutoSize(calibrationFor(2000.0, 4000.0), display, true, false, 1).size.height, MIN_HEIGHT);

    // What it prints: the size, the display, the rates and the heaviest scene.
    Calibration calibration = calibrationFor(10.0, 50.0);
    const std::string line = describeAutoChoice(limited, calibration);
    const std::string size = std::to_string(limited.size.width) + "x" + std::to_string(limited.size.height);
    EXPECT_NE(line.find("auto resolution " + size + " for a 1920x1080 display:"), std::string::npos) << line;
    EXPECT_NE(line.find("in Executive Toy"), std::string::npos) << line;
    const AutoChoice unknown = chooseAutoSize(calibration, display, false, false, 1);
    EXPECT_NE(describeAutoChoice(unknown, calibration).find("unknown, assumed"), std::string::npos);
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
    EXPECT_NE(said.find("auto resolution " + sizeText(options.size) +
                        " for a 1920x1080 display (its size unknown, "
                        "assumed)"),
              std::string::npos)
        << said;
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
