// The show's clock under the viewer's controls: pause, jumps held within the
// show, the loop back to the start, and the music following every change.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "show/music.h"
#include "show/show_clock.h"
#include "tests/support/square_wave_module.h"

namespace {

enum class Op { Start, Read, TogglePause, JumpBy, JumpTo, Restart };

struct Step {
    uint32_t now;  // counter reading
    Op op;
    int value;     // start time, jump or target
    int expected;  // elapsed at this reading afterwards
    bool paused;
};

void play(ShowClock& clock, const std::vector<Step>& steps, const char* what) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        switch (s.op) {
            case Op::Start:
                clock.start(s.now, s.value);
                break;
            case Op::Read:
                break;
            case Op::TogglePause:
                clock.togglePause(s.now);
                break;
            case Op::JumpBy:
                clock.jumpBy(s.now, s.value);
                break;
            case Op::JumpTo:
                clock.jumpTo(s.now, s.value);
                break;
            case Op::Restart:
                clock.restart(s.now);
                break;
        }
        EXPECT_EQ(clock.elapsed(s.now), s.expected) << what << ", step " << i;
        EXPECT_EQ(clock.paused(), s.paused) << what << ", step " << i;
    }
}

}  // namespace

TEST(ShowClock, PauseHoldsTheShowAndJumpsStayWithinIt) {
    ShowClock clock;
    ASSERT_EQ(clock.endMs(), 240000);
    play(clock,
         {
             {1000, Op::Start, 0, 0, false},
             {6000, Op::Read, 0, 5000, false},
             {6000, Op::TogglePause, 0, 5000, true},
             {9000, Op::Read, 0, 5000, true},  // held while the counter runs on
             {9000, Op::JumpBy, 10000, 15000, true},
             {9500, Op::Read, 0, 15000, true},
             {10000, Op::TogglePause, 0, 15000, false},  // runs on from where it was held
             {10500, Op::Read, 0, 15500, false},
             {10500, Op::JumpBy, -20000, 0, false},  // never below the start
             {11000, Op::Read, 0, 500, false},
             {11000, Op::JumpBy, 10000, 10500, false},
             {11000, Op::JumpTo, 300000, 240000, false},  // never past the end
             {11000, Op::JumpBy, 10000, 240000, false},
             {11000, Op::JumpTo, -5, 0, false},
             {12000, Op::JumpTo, 81000, 81000, false},  // Home and --start are jumps too
             {13000, Op::Read, 0, 82000, false},
         },
         "running");
    play(clock,
         {
             {0, Op::Start, 239000, 239000, false},
             {1500, Op::Read, 0, 240500, false},  // the end was passed between frames
             {1500, Op::TogglePause, 0, 240500, true},
             {1500, Op::Restart, 0, 0, false},  // the loop: from the start, running
             {2500, Op::Read, 0, 1000, false},
         },
         "loop");
    play(clock,
         {
             {0xFFFFF000u, Op::Start, 0, 0, false},
             {0x00001000u, Op::Read, 0, 0x2000, false},  // the counter wraps at 2^32
             {0x00001000u, Op::JumpBy, -10000, 0, false},
             {0x00002000u, Op::Read, 0, 0x1000, false},
         },
         "wrap");
    play(clock,
         {
             {0, Op::Start, 2147480000, 2147480000, false},  // far beyond the end after a stall
             {0, Op::JumpBy, 10000, 240000, false},
         },
         "stall");
}

namespace {

// The music on the sound layer's silent output, so that its position moves
// only when the clock moves it.
class ClockMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        songFile = ::testing::TempDir() + "orvanel_clock_test.mod";
        const std::vector<uint8_t> bytes = testsupport::squareWaveModule();
        std::ofstream(songFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        soundClose();  // whatever an earlier test left running
        ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
        ASSERT_TRUE(soundInit(44100, 32, 1));
        music.song = musicLoadSong(songFile.c_str());
        ASSERT_NE(music.song, nullptr) << soundErrorText(soundGetError());
    }
    void TearDown() override {
        music.stop();
        soundClose();
        soundSetOutput(SOUND_OUTPUT_WAVE);
        std::remove(songFile.c_str());
    }
    // The module's position, within the row it snaps to.
    void expectMusicAt(int ms, const char* what) { EXPECT_NEAR(musicGetPosition(music.song), ms, ROW_MS) << what; }

    static constexpr int ROW_MS = 130;  // one row of the test module is 120 ms
    DemoMusic music;
    std::string songFile;
};

}  // namespace

TEST_F(ClockMusicTest, TheMusicFollowsPauseJumpsAndTheLoop) {
    // The test module lasts 7.68 s: a show of 7 s.
    ShowClock clock(7000);
    clock.music = &music;
    music.play(0);
    clock.start(0, 0);
    ASSERT_TRUE(musicIsPlaying(music.song));

    clock.togglePause(1000);
    EXPECT_FALSE(musicIsPlaying(music.song));
    clock.jumpTo(1000, 3000);
    expectMusicAt(3000, "jump while paused");
    EXPECT_FALSE(musicIsPlaying(music.song)) << "a jump keeps the pause";
    clock.togglePause(2000);
    EXPECT_TRUE(musicIsPlaying(music.song));
    expectMusicAt(3000, "resumed where it was held");

    clock.jumpBy(2000, -ShowClock::JUMP_MS);
    expectMusicAt(0, "jump back held at the start");
    clock.jumpBy(2000, 5000);
    expectMusicAt(5000, "jump forward");

    // Out of the final fade the music is heard again at full volume.
    music.setVolume(10);
    clock.jumpBy(2000, -1000);
    expectMusicAt(4000, "jump back");
    EXPECT_EQ(musicGetMasterVolume(music.song), DemoMusic::FULL_VOLUME);

    music.setVolume(0);
    clock.togglePause(3000);
    clock.restart(4000);
    EXPECT_TRUE(musicIsPlaying(music.song));
    expectMusicAt(0, "loop");
    EXPECT_EQ(musicGetMasterVolume(music.song), DemoMusic::FULL_VOLUME);
}
