// The show's music: start-up sequence, its messages and failures, playing
// from a start position, and the shutdown.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/music.h"
#include "platform/sound.h"
#include "tests/support/square_wave_module.h"

namespace {

struct Message {
    std::string text, caption;
};

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver = driver ? driver : "";
        hadDriver = driver != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // headless output

        songFile = ::testing::TempDir() + "orvanel_music_test.mod";
        std::vector<uint8_t> bytes = testsupport::squareWaveModule();
        std::ofstream(songFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        music.songPath = songFile.c_str();
        music.report = [this](const char* text, const char* caption) { messages.push_back({text, caption}); };
    }
    void TearDown() override {
        music.stop();
        soundClose();
        soundSetOutput(SOUND_OUTPUT_WAVE);
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        std::remove(songFile.c_str());
    }
    // True when the sound system is initialised (a second init is refused as busy).
    static bool soundRunning() {
        if (soundInit(44100, 32, 1)) {
            soundClose();
            return false;
        }
        return soundGetError() == SOUND_ERR_BUSY;
    }

    DemoMusic music;
    std::vector<Message> messages;
    std::string songFile, savedDriver;
    bool hadDriver = false;
};

}  // namespace

TEST_F(MusicTest, WithMusicTheModuleLoadsAndPlaysFromTheStartPosition) {
    bool musicOn = true;
    music.start(musicOn);
    ASSERT_TRUE(messages.empty()) << messages[0].caption << ": " << messages[0].text;
    EXPECT_TRUE(musicOn);
    ASSERT_NE(music.song, nullptr);
    EXPECT_FALSE(music.endDialog);

    music.play(5000);  // --start: the music starts where the picture does
    EXPECT_TRUE(musicIsPlaying(music.song));
    EXPECT_EQ(musicGetMasterVolume(music.song), 128);
    EXPECT_GE(musicGetPosition(music.song), 4800);
    EXPECT_LT(musicGetPosition(music.song), 6500);

    music.setVolume(64);
    EXPECT_EQ(musicGetMasterVolume(music.song), 64);
    music.stop();
    EXPECT_EQ(music.song, nullptr);
    EXPECT_FALSE(soundRunning());
}

TEST_F(MusicTest, WithoutMusicTheSoundSystemStartsButNoModuleCallIsMade) {
    const int callsBefore = musicCallCount();
    bool musicOn = false;
    music.start(musicOn);
    EXPECT_FALSE(musicOn);
    EXPECT_EQ(music.song, nullptr);
    EXPECT_TRUE(soundRunning());
    music.play(0);
    music.setVolume(10);
    EXPECT_EQ(musicCallCount(), callsBefore);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MusicTest, OldVersionIsReportedAndTheStartUpGoesOn) {
    music.version = [] { return 3.39f; };
    bool musicOn = true;
    music.start(musicOn);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "FMOD Error : You are using the wrong DLL version!  You should be using FMOD 3.40\n");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_TRUE(music.endDialog);
    EXPECT_TRUE(musicOn);
    EXPECT_NE(music.song, nullptr);
}

TEST_F(MusicTest, FailedInitialisationRunsTheShowSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    bool musicOn = true;
    music.start(musicOn);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error initializing output device.");
    EXPECT_EQ(messages[0].caption, "Sound init error");
    EXPECT_FALSE(musicOn);
    EXPECT_EQ(music.song, nullptr);
    EXPECT_FALSE(music.endDialog);
    // Closed, with the silent output chosen: it now starts even without a device.
    EXPECT_TRUE(soundInit(44100, 32, 1));
}

TEST_F(MusicTest, AModuleThatDoesNotLoadIsReportedWithItsCauseAndClosesTheSoundSystem) {
    std::ifstream in("data/9.zdf", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(whole.empty());
    const std::string half = ::testing::TempDir() + "orvanel_half_module.zdf";
    std::ofstream(half, std::ios::binary) << whole.substr(0, whole.size() / 2);
    const std::string text = ::testing::TempDir() + "orvanel_text_module.zdf";
    std::ofstream(text, std::ios::binary) << std::string(3000, 'x');
    const struct {
        std::string path;
        std::string message;  // the sound layer's text and its line break, then the file and the cause
    } cases[] = {
        {"data/no-such-module.zdf", "File not found\ndata/no-such-module.zdf: file not found"},
        {half, "Error loading file\n" + half + ": file is truncated"},
        {text, "Unknown file format\n" + text + ": not a module the sound layer can play"},
    };
    for (const auto& c : cases) {
        messages.clear();
        music.songPath = c.path.c_str();
        bool musicOn = true;
        music.start(musicOn);
        ASSERT_EQ(messages.size(), 1u) << c.path;
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "Error");
        EXPECT_FALSE(musicOn);
        EXPECT_TRUE(music.endDialog);
        EXPECT_FALSE(soundRunning());
    }
    std::remove(half.c_str());
    std::remove(text.c_str());
}

TEST(MusicFiles, CallbacksMapOntoTheStandardFileFunctions) {
    std::string path = ::testing::TempDir() + "orvanel_callbacks.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    EXPECT_EQ(musicFileOpen("data/no-such-file.zdf"), nullptr);
    void* f = musicFileOpen(path.c_str());
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(musicFileRead(buffer, 4, f), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(musicFileTell(f), 4);
    EXPECT_EQ(musicFileSeek(f, -3, SOUND_SEEK_END), 0);
    EXPECT_EQ(musicFileRead(buffer, 8, f), 3);  // only what is left
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(musicFileSeek(f, 1, SOUND_SEEK_SET), 0);
    EXPECT_EQ(musicFileSeek(f, 2, SOUND_SEEK_CUR), 0);
    EXPECT_EQ(musicFileTell(f), 3);
    musicFileClose(f);
    std::remove(path.c_str());
}

TEST(ShowModule, TheShowsModulePlaysAudibly) {
    std::FILE* f = std::fopen("data/9.zdf", "rb");
    if (!f) GTEST_SKIP() << "data/9.zdf not present";
    std::fclose(f);
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
    ASSERT_TRUE(soundInit(44100, 32, 1));
    soundSetFileCallbacks(musicFileOpen, musicFileClose, musicFileRead, musicFileSeek, musicFileTell);
    SoundModule* song = musicLoadSong("data/9.zdf");
    ASSERT_NE(song, nullptr) << soundErrorText(soundGetError());
    // Two seconds from ten seconds in: the music is not silent.
    musicSetPosition(song, 10000);
    std::vector<int16_t> samples(2 * 44100 * 2);
    EXPECT_EQ(musicRenderOffline(song, 44100, samples.data(), 2 * 44100), 2 * 44100);
    double energy = 0.0;
    for (int16_t s : samples) energy += static_cast<double>(s) * s;
    EXPECT_GT(energy / samples.size(), 1000.0);  // RMS above about -30 dBFS
    musicFreeSong(song);
    soundClose();
    soundSetOutput(SOUND_OUTPUT_WAVE);
}
