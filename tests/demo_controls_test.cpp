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
    EXPECT_NE(printed.find("per second while running"), std::string::npos) << printed;
    // 239400 and 239800 lie in the last scene's window, 240200 past its end:
    // the frame times are those of the two.
    EXPECT_EQ(run.frameTimes().sceneCount(), 2);
    EXPECT_NE(printed.find("median"), std::string::npos) << printed;
    EXPECT_NE(printed.find("95th percentile"), std::string::npos) << printed;
}

TEST(DemoControls, HAndQuestionMarkShowAndHideTheKeyListOverThePicture) {
    // On the black between two scenes and over a scene: the list changes
    // the picture while it is shown, and only then.
    for (const int startMs : {38000, 60000}) {
        SCOPED_TRACE(startMs);
        DemoOptions o = headlessOptions();
        o.startMs = startMs;
        DemoRun run(o);
        // The clock stands still, so every frame is the same but for the
        // list. A key tapped while frame N is drawn (reading N + 1) acts from
        // frame N + 1 on; at reading N + 1 the screen still shows frame N - 1.
        struct Step {
            int reading;
            SDLKey key;  // tapped then, after the screen was looked at
        };
        const Step steps[] = {{3, SDLK_h}, {5, SDLK_QUESTION}, {7, SDLK_SLASH}, {9, SDLK_h}, {11, SDLK_ESCAPE}};
        std::vector<std::vector<uint32_t>> pictures;
        std::vector<bool> shown;
        int readings = 0;
        run.setClock([&] {
            ++readings;
            for (const Step& step : steps)
                if (step.reading == readings) {
                    pictures.push_back(picture(*run.screen()));
                    shown.push_back(run.keyListShown());
                    tapKey(step.key);
                }
            return static_cast<uint32_t>(startMs);
        });
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run.run(), 0);
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(pictures.size(), 5u);
        EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));
        // Frames 1, 5 and 9 without the list, 3 and 7 with it.
        EXPECT_TRUE(pictures[0] == pictures[2]);
        EXPECT_TRUE(pictures[0] == pictures[4]);
        EXPECT_TRUE(pictures[1] == pictures[3]);
        EXPECT_FALSE(pictures[0] == pictures[1]);
        // Drawn in the middle: the top left corner is the picture's own.
        const int width = o.size.width;
        for (int y = 0; y < o.size.height / 20; ++y)
            for (int x = 0; x < width / 20; ++x) {
                const size_t at = static_cast<size_t>(y * width + x);
                EXPECT_EQ(pictures[1][at], pictures[0][at]) << x << ", " << y;
            }
    }
}

TEST(DemoControls, MMutesAndPlusAndMinusChangeTheVolumeWhileTheMusicPlaysOn) {
    DemoOptions o = headlessOptions();
    o.music = true;
    o.startMs = 100000;
    DemoRun run(o);
    // Keys tapped at a reading act before the next frame; what they did is
    // seen two readings later.
    const struct {
        int reading;
        std::vector<SDLKey> keys;
        bool muted;
        int level;   // per cent
        int volume;  // the module's master volume
    } steps[] = {
        {2, {SDLK_MINUS, SDLK_KP_MINUS, SDLK_MINUS}, false, 70, 89},
        {4, {SDLK_m}, true, 70, 0},
        {6, {SDLK_EQUALS, SDLK_PLUS}, true, 90, 0},
        {8, {SDLK_m, SDLK_KP_PLUS, SDLK_KP_PLUS}, false, 100, 128},
    };
    int readings = 0, checked = 0;
    bool playedOn = true;
    run.setClock([&] {
        ++readings;
        for (const auto& step : steps) {
            if (step.reading == readings)
                for (SDLKey key : step.keys) tapKey(key);
            if (step.reading + 2 == readings) {
                SCOPED_TRACE(step.reading);
                const DemoMusic& music = run.liveMusic();
                EXPECT_EQ(music.muted(), step.muted);
                EXPECT_EQ(music.level(), step.level);
                EXPECT_EQ(musicGetMasterVolume(music.song), step.volume);
                playedOn = playedOn && musicIsPlaying(music.song);
                ++checked;
            }
        }
        if (readings == 11) tapKey(SDLK_ESCAPE);
        return static_cast<uint32_t>(readings * 20);
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run.run(), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(checked, 4);
    EXPECT_TRUE(playedOn) << "muted, the music goes on playing for the clock to follow";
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
