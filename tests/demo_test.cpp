#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/viewport_sdl.h"
#include "output/screenshot.h"
#include "platform/messages.h"
#include "show/demo.h"
#include "show/show.h"

namespace {

DemoOptions headlessOptions() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    DemoOptions o;
    o.windowed = true;
    o.music = false;
    o.showDialog = false;
    return o;
}

void pushEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The frame of a headless show at ms, its pixels row after row.
std::vector<uint32_t> frameAt(const DemoOptions& options, int ms) {
    Show show;
    std::vector<uint32_t> pixels;
    if (!show.open(options)) return pixels;
    show.drawFrame(ms);
    copyPixels(show.picture(), pixels);
    return pixels;
}

}  // namespace

TEST(DemoRun, EndsOnTheFirstFrameAtOrAfterTheShowLengthAfterShowingIt) {
    struct Case {
        int startMs;
        uint32_t step;    // clock advance per reading
        int frames;       // frames shown
        int lastElapsed;  // elapsed of the last frame
    };
    const Case cases[] = {
        {200000, 10000, 4, 240000},  // a frame exactly at 240000 is still shown
        {200000, 7000, 6, 242000},
        {239999, 1, 1, 240000},
        {300000, 5, 1, 300005},  // long past the end: one frame, then done
    };
    for (const Case& c : cases) {
        DemoOptions o = headlessOptions();
        o.startMs = c.startMs;
        DemoRun run(o);
        uint32_t now = 1000;
        run.setClock([&now, &c] {
            const uint32_t t = now;
            now += c.step;
            return t;
        });
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.done());
        EXPECT_EQ(run.framesShown(), c.frames) << c.startMs;
        EXPECT_EQ(run.elapsed(), c.lastElapsed) << c.startMs;
        EXPECT_FALSE(run.isOpen());
    }
}

TEST(DemoRun, EndsByItselfWithTheRealClockNearTheEnd) {
    DemoOptions o = headlessOptions();
    o.startMs = 239950;
    DemoRun run(o);
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.done());
    EXPECT_GE(run.elapsed(), 240000);
    EXPECT_GE(run.framesShown(), 1);
}

TEST(DemoRun, EscapeReleaseEndsTheRunAfterTheCurrentPass) {
    DemoOptions o = headlessOptions();
    DemoRun run(o);
    int readings = 0;
    run.setClock([&readings] {
        // Reading 1 is the start tick; reading 3 belongs to the second frame.
        if (++readings == 3) pushEscape();
        return static_cast<uint32_t>(readings);
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_FALSE(run.done());
    EXPECT_EQ(run.framesShown(), 2);
    EXPECT_EQ(run.elapsed(), 2);
    EXPECT_FALSE(run.isOpen());
    PlatformMessage m;
    EXPECT_FALSE(peekMessage(m)) << "the quit message was taken by the loop";
}

// During the run the cursor is hidden and the window has the chosen size
// and the show's view; afterwards nothing is left open.
TEST(DemoRun, TheWindowDuringTheRun) {
    DemoOptions o = headlessOptions();
    o.size = {640, 480};
    DemoRun run(o);
    int readings = 0;
    bool cursorHidden = false;
    PictureSize size;
    float viewScale = 0.0f;
    bool fullScreen = true;
    run.setClock([&] {
        if (++readings == 2) {
            cursorHidden = SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
            size = {run.screen()->width, run.screen()->height};
            viewScale = run.screen()->viewScale;
            fullScreen = run.screen()->fullScreen;
            pushEscape();
        }
        return static_cast<uint32_t>(readings);
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(cursorHidden);
    EXPECT_EQ(size, (PictureSize{640, 480}));
    EXPECT_EQ(viewScale, 0.8f);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(run.screen(), nullptr);
}

TEST(Show, EveryFrameIsDrawnOnACleanScreen) {
    // 38 s is black between the backdrop and the first title.
    DemoOptions o = headlessOptions();
    o.size = {160, 120};
    Show show;
    ASSERT_TRUE(show.open(o));
    show.drawFrame(100000);
    const Picture picture = show.picture();
    for (int y = 0; y < picture.height; ++y) picture.row(y)[5] = 0x00FFFFFFu;
    show.drawFrame(38000);
    std::vector<uint32_t> pixels;
    copyPixels(show.picture(), pixels);
    for (uint32_t p : pixels) ASSERT_EQ(p & 0x00FFFFFFu, 0u);
}

TEST(Show, ASecondShowInOneProcessDrawsTheSameFrames) {
    // The moving water of "Divevaz Odazodi" is generated from random numbers
    // at start-up; a second show must not continue the first one's sequence.
    const DemoOptions o = headlessOptions();
    const std::vector<uint32_t> first = frameAt(o, 175000), second = frameAt(o, 175000);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
}

TEST(Show, FontSizesFollowTheScreenHeight) {
    struct Case {
        PictureSize size;
        int text, credits, title;
    };
    const Case cases[] = {{{320, 240}, 18, 12, 35}, {{640, 480}, 36, 24, 70}, {{1280, 1024}, 76, 51, 149}};
    for (const Case& c : cases) {
        DemoOptions o = headlessOptions();
        o.size = c.size;
        Show show;
        ASSERT_TRUE(show.open(o)) << sizeText(c.size);
        EXPECT_EQ(show.fonts().textSize, c.text) << sizeText(c.size);
        EXPECT_EQ(show.fonts().creditsSize, c.credits) << sizeText(c.size);
        EXPECT_EQ(show.fonts().titleSize, c.title) << sizeText(c.size);
    }
}

TEST(DemoRun, FailingToOpenTheScreenEndsInOrderWithAnError) {
    DemoOptions o = headlessOptions();
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    DemoRun run(o);
    EXPECT_NE(run.run(), 0);
    EXPECT_EQ(run.framesShown(), 0);
    EXPECT_FALSE(run.isOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(Screenshot, WritesTheFrameAsPng) {
    char pattern[] = "/tmp/orvanel_shotXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/frame.png";
    DemoOptions o = headlessOptions();
    o.size = {512, 384};
    o.screenshot = true;
    o.screenshotMs = 123456;
    o.screenshotPath = path;
    EXPECT_EQ(runScreenshot(o), 0);

    // PNG signature and the IHDR size.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof(head), f), sizeof(head));
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 512);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 384);
    std::remove(path.c_str());
    std::remove(pattern);
}

// A size that is not a multiple of the block size: the frame reaches its
// last column and row, drawn like their neighbours (no black or stale border).
TEST(Show, AFrameOfAnySizeIsDrawnToItsLastColumnAndRow) {
    DemoOptions o = headlessOptions();
    o.size = {1366, 770};  // 341.5 and 192.5 blocks
    Show show;
    ASSERT_TRUE(show.open(o));
    show.drawFrame(107000);  // Redud Izud: the floor reaches every edge; cleared to black first
    const Picture picture = show.picture();
    ASSERT_EQ(picture.width, 1366);
    ASSERT_EQ(picture.height, 770);
    const auto at = [&](int x, int y) { return picture.row(y)[x] & 0x00FFFFFFu; };
    int unlike = 0, blackEdge = 0;
    for (int y = 0; y < picture.height; ++y) {
        unlike += (at(picture.width - 1, y) == 0u) != (at(picture.width - 2, y) == 0u);
        blackEdge += at(picture.width - 1, y) == 0u;
    }
    for (int x = 0; x < picture.width; ++x) {
        unlike += (at(x, picture.height - 1) == 0u) != (at(x, picture.height - 2) == 0u);
        blackEdge += at(x, picture.height - 1) == 0u;
    }
    EXPECT_LT(blackEdge, (picture.width + picture.height) / 2);  // the lit floor shows along the edges
    EXPECT_LT(unlike, 8);                                        // only where an edge of the picture itself passes
}

// With music on and no sound device the show draws from its first frame: the
// problem is a notice over the picture and a line on standard error, no box.
TEST(DemoRun, NoSoundDeviceIsANoticeAndTheShowGoesOn) {
    DemoOptions o = headlessOptions();
    o.size = {320, 240};
    o.music = true;
    o.startMs = 100000;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = driver != nullptr ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DemoRun run(o);
    int readings = 0;
    std::vector<uint32_t> shownPixels;
    run.setClock([&] {
        // The third reading comes before the second frame: the first is on the screen.
        if (++readings == 3) {
            copyPixels(const_cast<ORV_viewportSDL*>(run.screen())->picture(), shownPixels);
            pushEscape();
        }
        return static_cast<uint32_t>(1000);
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run.run(), 0);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (savedDriver.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);

    EXPECT_GE(run.framesShown(), 1);
    ASSERT_EQ(run.problems().size(), 1u);
    EXPECT_EQ(run.problems()[0].caption, "Sound init error");
    const std::string line = "Sound init error: " + run.problems()[0].text;
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find(line), printed.rfind(line)) << "said once";

    // The frame without the notice: the difference lies in the picture's lower part.
    o.music = false;
    const std::vector<uint32_t> plain = frameAt(o, 100000);
    ASSERT_EQ(plain.size(), shownPixels.size());
    int differing = 0, lowerHalf = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if ((plain[i] & 0xFFFFFFu) != (shownPixels[i] & 0xFFFFFFu)) {
            ++differing;
            if (static_cast<int>(i / 320) >= 120) ++lowerHalf;
        }
    EXPECT_GT(differing, 200);
    EXPECT_EQ(lowerHalf, differing);
}
