// The run under the viewer's hands: SIGINT and SIGTERM end it like Escape,
// the keys pause and move the show's clock, every scene gets the keyboard
// control, --loop starts it again, the frame-rate readout and figures, and a
// run from another folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/datafolder.h"
#include "display/viewport_sdl.h"
#include "platform/sound.h"
#include "show/demo.h"
#include "show/keyboard_control.h"
#include "show/show.h"
#include "tracer/scene.h"

namespace {

DemoOptions headlessOptions() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DemoOptions o;
    o.windowed = true;
    o.music = false;
    o.showDialog = false;
    return o;
}

void pushKey(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void tapKey(SDLKey key) {
    pushKey(key, true);
    pushKey(key, false);
}

// True when the sound system is initialised (a second init is refused as busy).
bool soundRunning() {
    if (soundInit(44100, 32, 1)) {
        soundClose();
        return false;
    }
    return soundGetError() == SOUND_ERR_BUSY;
}

std::vector<uint32_t> picture(const ORV_viewportSDL& v) {
    std::vector<uint32_t> pixels;
    const uint32_t* rows = static_cast<const uint32_t*>(v.screen->pixels);
    for (int y = 0; y < v.height; ++y)
        pixels.insert(pixels.end(), rows + y * v.screen->pitch / 4, rows + y * v.screen->pitch / 4 + v.width);
    return pixels;
}

}  // namespace

TEST(DemoControls, StopSignalsEndTheShowAsEscapeDoesWithTheShellsStatus) {
    struct Case {
        int signal;
        int status;
    };
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        struct sigaction before {};
        sigaction(c.signal, nullptr, &before);
        DemoOptions o = headlessOptions();
        o.music = true;  // the music must stop too
        o.startMs = 100000;
        DemoRun run(o);
        int readings = 0;
        run.setClock([&readings, &c] {
            // Reading 1 is the start tick; reading 3 belongs to the second frame.
            if (++readings == 3) raise(c.signal);
            return static_cast<uint32_t>(readings);
        });
        EXPECT_EQ(run.run(), c.status);
        EXPECT_EQ(run.framesShown(), 2) << "the frame under way is finished and shown";
        EXPECT_FALSE(run.done());
        EXPECT_FALSE(run.isOpen());
        EXPECT_FALSE(soundRunning()) << "the music was stopped and the sound system closed";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        struct sigaction after {};
        sigaction(c.signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << "the handler found before the run is back";
    }
}

TEST(DemoControls, SpacePausesAndPageKeysAndHomeMoveTheShowsClock) {
    DemoOptions o = headlessOptions();
    o.startMs = 100000;
    DemoRun run(o);
    // Each reading of the clock is one second later. A key tapped during a
    // frame is handled before the next one, with a reading of its own.
    struct Script {
        int reading;
        SDLKey key;
    };
    const Script script[] = {{2, SDLK_SPACE},  {5, SDLK_PAGEDOWN}, {7, SDLK_SPACE},
                             {9, SDLK_PAGEUP}, {11, SDLK_HOME},    {13, SDLK_ESCAPE}};
    std::vector<int> shown;
    int readings = 0, seenFrames = 0;
    run.setClock([&] {
        ++readings;
        if (run.framesShown() > seenFrames) {
            shown.push_back(run.elapsed());
            seenFrames = static_cast<int>(run.framesShown());
        }
        for (const Script& s : script)
            if (s.reading == readings) tapKey(s.key);
        return static_cast<uint32_t>(readings * 1000);
    });
    EXPECT_EQ(run.run(), 0);
    shown.push_back(run.elapsed());
    const std::vector<int> expected = {
        101000,  // running
        102000,  // Space at 102000: held
        102000,  //
        112000,  // Page Down: ten seconds on, still held
        113000,  // Space: running again from 112000
        105000,  // Page Up at 114000: ten seconds back
        1000,    // Home at 12 s: the start
    };
    EXPECT_EQ(shown, expected);
}

TEST(DemoControls, EverySceneIsUnderTheViewersKeys) {
    Show show;
    ASSERT_TRUE(show.open(headlessOptions()));
    ASSERT_NE(show.keyboardControl(), nullptr);
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) EXPECT_EQ(show.scene(i).sceneControl(), show.keyboardControl());
}

TEST(DemoControls, LoopStartsTheShowAgainAtItsEnd) {
    DemoOptions o = headlessOptions();
    o.startMs = 239000;
    o.loop = true;
    DemoRun run(o);
    std::vector<int> shown;
    int readings = 0, seenFrames = 0;
    run.setClock([&] {
        ++readings;
        if (run.framesShown() > seenFrames) {
            shown.push_back(run.elapsed());
            seenFrames = static_cast<int>(run.framesShown());
        }
        if (readings == 5) tapKey(SDLK_ESCAPE);
        return static_cast<uint32_t>(readings * 600);
    });
    EXPECT_EQ(run.run(), 0);
    shown.push_back(run.elapsed());
    // The frame at the end is shown; the loop's restart reads the clock once.
    EXPECT_EQ(shown, (std::vector<int>{239600, 240200, 600}));
    EXPECT_FALSE(run.done());
}

TEST(DemoControls, FrameRateReadoutOnlyWhenAskedAndFiguresAtTheEnd) {
    // 38 s is black between the backdrop and the first title: whatever is lit
    // is the readout, in the top left corner.
    for (const bool counter : {false, true}) {
        DemoOptions o = headlessOptions();
        o.startMs = 38000;
        o.fpsCounter = counter;
        DemoRun run(o);
        // The clock stands still. While frame 3 is drawn (reading 4) the
        // screen still shows frame 2, the first with a readout; then Escape.
        std::vector<uint32_t> pixels;
        int width = 0, height = 0, readings = 0;
        run.setClock([&] {
            if (++readings == 4) {
                width = run.screen()->width;
                height = run.screen()->height;
                pixels = picture(*run.screen());
                tapKey(SDLK_ESCAPE);
            }
            return 0u;
        });
        ::testing::internal::CaptureStderr();  // the closing figures
        EXPECT_EQ(run.run(), 0);
        ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(pixels.empty());
        int lit = 0, litOutsideCorner = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool on = pixels[static_cast<size_t>(y * width + x)] != 0;
                lit += on;
                litOutsideCorner += on && (x >= width / 2 || y >= height / 4);
            }
        EXPECT_EQ(lit > 0, counter);
        EXPECT_EQ(litOutsideCorner, 0);
        EXPECT_EQ(run.frameTimes().count(), 3);
    }

    DemoOptions o = headlessOptions();
    o.startMs = 239000;
    DemoRun run(o);
    uint32_t now = 0;
    run.setClock([&now] { return now += 400; });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run.run(), 0);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("3 frames shown"), std::string::npos) << printed;
    EXPECT_NE(printed.find("median"), std::string::npos) << printed;
    EXPECT_NE(printed.find("95th percentile"), std::string::npos) << printed;
}

TEST(DemoControls, TheShowReadsItsDataFromTheDataFolderWhereverItRuns) {
    // The same frame (textures, camera path, font, flares) from the source
    // tree and from a folder without data/, with the data folder set.
    DemoOptions o = headlessOptions();
    o.startMs = 60000;
    std::vector<uint32_t> pictures[2];
    char home[PATH_MAX];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    const std::string elsewhere = ::testing::TempDir();
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            setDataFolder(std::string(home) + "/data");
            ASSERT_EQ(chdir(elsewhere.c_str()), 0);
        }
        Show show;
        const bool started = show.open(o);
        if (started) {
            show.drawFrame(o.startMs);
            copyPixels(show.picture(), pictures[i]);
        }
        show.close();
        ASSERT_EQ(chdir(home), 0);
        setDataFolder("data");
        ASSERT_TRUE(started) << "run " << i;
    }
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[0] == pictures[1]);
}
