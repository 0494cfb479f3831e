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
#include "tracer/renderer.h"

namespace {

DemoOptions headlessOptions() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    DemoOptions o;
    o.windowed = true;
    o.music = false;
    o.showDialog = false;
    return o;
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
        run.clock = [&now, &c] {
            const uint32_t t = now;
            now += c.step;
            return t;
        };
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.done);
        EXPECT_EQ(run.framesShown, c.frames) << c.startMs;
        EXPECT_EQ(run.elapsed, c.lastElapsed) << c.startMs;
        EXPECT_EQ(run.viewport, nullptr);
    }
}

TEST(DemoRun, EndsByItselfWithTheRealClockNearTheEnd) {
    DemoOptions o = headlessOptions();
    o.startMs = 239950;
    DemoRun run(o);
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.done);
    EXPECT_GE(run.elapsed, 240000);
    EXPECT_GE(run.framesShown, 1);
}

TEST(DemoRun, EscapeReleaseEndsTheRunAfterTheCurrentPass) {
    DemoOptions o = headlessOptions();
    DemoRun run(o);
    int readings = 0;
    run.clock = [&readings] {
        // Reading 1 is the start tick; reading 3 belongs to the second frame.
        if (++readings == 3) {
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
        return static_cast<uint32_t>(readings);
    };
    EXPECT_EQ(run.run(), 0);
    EXPECT_FALSE(run.done);
    EXPECT_EQ(run.framesShown, 2);
    EXPECT_EQ(run.elapsed, 2);
    EXPECT_EQ(run.viewport, nullptr);
    PlatformMessage m;
    EXPECT_FALSE(peekMessage(m)) << "the quit message was taken by the loop";
}

// (The renderer forgets the samples of the last frame when it starts a new
// one: tests/scene_test.cpp.)
TEST(DemoRun, EachFrameStartsCleared) {
    DemoOptions o = headlessOptions();
    o.startMs = 239990;
    DemoRun run(o);
    int readings = 0;
    int dirtyFrames = 0;
    run.clock = [&] {
        ++readings;
        if (readings >= 2) {
            // Called inside the frame, after the clear.
            ORV_viewportSDL& v = *run.viewport;
            const uint32_t* pixels = static_cast<const uint32_t*>(v.screen->pixels);
            bool clean = true;
            for (int y = 0; y < v.height; ++y)
                for (int x = 0; x < v.width; ++x) clean = clean && pixels[y * v.screen->pitch / 4 + x] == 0;
            dirtyFrames += !clean;
            // Leave traces for the next frame to wipe.
            v.putPixelValue(5, 5, 0x00FFFFFFu);
        }
        return static_cast<uint32_t>(readings);
    };
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.framesShown, 10);  // elapsed 239991 .. 240000
    EXPECT_EQ(dirtyFrames, 0);
}

TEST(DemoRun, ASecondRunInOneProcessDrawsTheSameFrames) {
    // The moving water of "Divevaz Odazodi" is generated from the shared random
    // numbers at start-up; a second run must not continue the first one's sequence.
    DemoOptions o = headlessOptions();
    o.startMs = 175000;
    std::vector<uint32_t> pictures[2];
    for (std::vector<uint32_t>& picture : pictures) {
        DemoRun run(o);
        run.clock = [] { return 0u; };
        ASSERT_TRUE(run.startUp());
        run.drawFrame();
        const ORV_viewportSDL& v = *run.viewport;
        const uint32_t* pixels = static_cast<const uint32_t*>(v.screen->pixels);
        for (int y = 0; y < v.height; ++y)
            picture.insert(picture.end(), pixels + y * v.screen->pitch / 4, pixels + y * v.screen->pitch / 4 + v.width);
        run.shutDown();
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST(DemoRun, FontSizesFollowTheScreenHeight) {
    struct Case {
        const char* resolution;
        int text, credits, title;
    };
    const Case cases[] = {{"320x240", 18, 12, 35}, {"640x480", 36, 24, 70}, {"1280x1024", 76, 51, 149}};
    for (const Case& c : cases) {
        DemoOptions o = headlessOptions();
        o.resolution = c.resolution;
        DemoRun run(o);
        ASSERT_TRUE(run.startUp()) << c.resolution;
        EXPECT_EQ(run.textSize, c.text) << c.resolution;
        EXPECT_EQ(run.creditsSize, c.credits) << c.resolution;
        EXPECT_EQ(run.titleSize, c.title) << c.resolution;
        EXPECT_EQ(run.viewport->viewScale, 0.8f);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the cursor is hidden during the show";
        EXPECT_FALSE(run.viewport->fullScreen);
        run.shutDown();
    }
}

TEST(DemoRun, FailingToOpenTheScreenEndsInOrderWithAnError) {
    DemoOptions o = headlessOptions();
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    DemoRun run(o);
    EXPECT_NE(run.run(), 0);
    EXPECT_EQ(run.framesShown, 0);
    EXPECT_EQ(run.viewport, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(DemoRun, ScreenshotWritesTheFrameAsPng) {
    char pattern[] = "/tmp/orvanel_shotXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/frame.png";
    DemoOptions o = headlessOptions();
    o.resolution = "512x384";
    o.screenshot = true;
    o.screenshotMs = 123456;
    o.screenshotPath = path;
    DemoRun run(o);
    EXPECT_EQ(runScreenshot(run), 0);
    EXPECT_EQ(run.framesShown, 1);
    EXPECT_EQ(run.elapsed, 123456);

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
TEST(DemoRun, AFrameOfAnySizeIsDrawnToItsLastColumnAndRow) {
    DemoOptions o = headlessOptions();
    o.resolution = "1366x770";  // 341.5 and 192.5 blocks
    o.startMs = 107000;         // Redud Izud: the floor reaches every edge
    DemoRun run(o);
    run.clock = [] { return 0u; };
    ASSERT_TRUE(run.startUp());
    ORV_viewportSDL& v = *run.viewport;
    run.drawFrame();  // cleared to black first: an undrawn edge stays black
    ASSERT_EQ(v.width, 1366);
    ASSERT_EQ(v.height, 770);
    v.lock();
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(v.screen->pixels) +
                                                 static_cast<ptrdiff_t>(y) * v.screen->pitch)[x] &
               0x00FFFFFFu;
    };
    int unlike = 0, blackEdge = 0;
    for (int y = 0; y < v.height; ++y) {
        unlike += (at(v.width - 1, y) == 0u) != (at(v.width - 2, y) == 0u);
        blackEdge += at(v.width - 1, y) == 0u;
    }
    for (int x = 0; x < v.width; ++x) {
        unlike += (at(x, v.height - 1) == 0u) != (at(x, v.height - 2) == 0u);
        blackEdge += at(x, v.height - 1) == 0u;
    }
    EXPECT_LT(blackEdge, (v.width + v.height) / 2);  // the lit floor shows along the edges
    v.unlock();
    EXPECT_LT(unlike, 8);  // only where an edge of the picture itself passes
    run.shutDown();
}
