// The show's music: start-up sequence, its messages and failures, playing
// from a start position, and the shutdown.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "show/music.h"
#include "show/timeline.h"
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

TEST_F(MusicTest, MuteSilencesTheSamplesAndTheLevelScalesThem) {
    bool musicOn = true;
    music.start(musicOn);
    ASSERT_NE(music.song, nullptr);
    // The mixer's samples as the module's master volume leaves them: the same
    // stretch from the start, rendered at the volume in force.
    static constexpr int FRAMES = 4096;
    const auto rendered = [this] {
        std::vector<int16_t> samples(2 * FRAMES);
        musicSetPosition(music.song, 0);
        EXPECT_EQ(musicRenderOffline(music.song, 44100, samples.data(), FRAMES), FRAMES);
        return samples;
    };
    const std::vector<int16_t> full = rendered();
    ASSERT_TRUE(std::any_of(full.begin(), full.end(), [](int16_t s) { return s != 0; }));

    // Each step in order: the viewer's keys (and the show's fade), then the
    // master volume the samples are scaled by.
    const struct {
        const char* name;
        bool mute;       // M pressed
        int steps;       // + (positive) or - presses
        int showVolume;  // set by the show; -1 leaves it
        bool muted;
        int level, volume;
    } steps[] = {
        {"five steps down", false, -5, -1, false, 50, 64},
        {"muted", true, 0, -1, true, 50, 0},
        {"louder while muted: still silent", false, 2, -1, true, 70, 0},
        {"unmuted at the new level", true, 0, -1, false, 70, 89},
        {"the fade at half volume", false, 0, 64, false, 70, 44},
        {"not below nothing", false, -20, -1, false, 0, 0},
        {"not above full", false, 30, 128, false, 100, 128},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.mute) music.toggleMute();
        music.changeLevel(step.steps);
        if (step.showVolume >= 0) music.setVolume(step.showVolume);
        EXPECT_EQ(music.muted(), step.muted);
        EXPECT_EQ(music.level(), step.level);
        ASSERT_EQ(musicGetMasterVolume(music.song), step.volume);
        const std::vector<int16_t> samples = rendered();
        int wrong = 0;
        for (size_t i = 0; i < samples.size(); ++i) wrong += samples[i] != full[i] * step.volume / 128;
        EXPECT_EQ(wrong, 0);
    }

    // Playing on while muted: the module stays in the mixer, so the music's
    // place (which the show clock follows) keeps moving.
    music.toggleMute();
    music.play(0);
    EXPECT_EQ(musicGetMasterVolume(music.song), 0) << "a new start keeps the mute";
    EXPECT_TRUE(musicIsPlaying(music.song));
    music.seek(3000);
    EXPECT_EQ(musicGetMasterVolume(music.song), 0) << "so does a jump";
    music.toggleMute();
    EXPECT_EQ(musicGetMasterVolume(music.song), 128);
}

TEST_F(MusicTest, WithoutMusicTheSoundSystemIsNotStartedAndNothingIsSaid) {
    // With a working device and with one that cannot start: no box, no
    // device looked for, no module call.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        messages.clear();
        music.version = [] { return 3.39f; };  // not even the version is asked
        const int callsBefore = musicCallCount();
        bool musicOn = false;
        music.start(musicOn);
        EXPECT_FALSE(musicOn);
        EXPECT_EQ(music.song, nullptr);
        EXPECT_FALSE(soundRunning());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        music.play(0);
        music.setVolume(10);
        EXPECT_EQ(musicCallCount(), callsBefore);
        EXPECT_TRUE(messages.empty()) << messages[0].text;
        EXPECT_FALSE(music.endDialog);
    }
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
    // The sound layer's text, then the device's own cause and what happens next.
    EXPECT_EQ(messages[0].text, "Error initializing output device.\nNo sound device could be used (" +
                                    std::string(soundDeviceError()) + "); the show runs without music.");
    EXPECT_FALSE(std::string(soundDeviceError()).empty());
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
        std::string message;  // the sound layer's text and its line break, then the role, the file and the cause
    } cases[] = {
        {"data/no-such-module.zdf", "File not found\nmusic data/no-such-module.zdf: file not found"},
        {half, "Error loading file\nmusic " + half + ": file is truncated"},
        {text, "Unknown file format\nmusic " + text + ": not a module the sound layer can play"},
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

TEST(OfflineMusic, FollowsTheFinalFadeBlockByBlock) {
    std::FILE* f = std::fopen("data/9.zdf", "rb");
    if (!f) GTEST_SKIP() << "data/9.zdf not present";
    std::fclose(f);
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
    ASSERT_TRUE(soundInit(OfflineMusic::SAMPLE_RATE, 32, 1));
    soundSetFileCallbacks(musicFileOpen, musicFileClose, musicFileRead, musicFileSeek, musicFileTell);

    // From a second before the fade to a second after the end, once faded and
    // once at full volume.
    constexpr int START = 233000;
    constexpr int RATE = OfflineMusic::SAMPLE_RATE;
    constexpr int FRAMES = 8 * RATE;
    constexpr int PIECE = 1000;  // rendered in pieces that do not line up with the blocks
    std::vector<int16_t> faded(2 * FRAMES), full(2 * FRAMES);
    {
        OfflineMusic music, reference;
        reference.volumeAt = [](int) { return DemoMusic::FULL_VOLUME; };
        std::string error;
        ASSERT_TRUE(music.open("data/9.zdf", START, error)) << error;
        ASSERT_TRUE(reference.open("data/9.zdf", START, error)) << error;
        for (int at = 0; at < FRAMES; at += PIECE) music.render(&faded[2 * at], std::min(PIECE, FRAMES - at));
        reference.render(full.data(), FRAMES);
    }
    soundClose();
    soundSetOutput(SOUND_OUTPUT_WAVE);

    // Every block of the show's grid carries the volume the show sets at the
    // block's first frame.
    const int64_t startFrame = static_cast<int64_t>(START) * RATE / 1000;
    int wrong = 0, fadingBlocks = 0;
    double fadeEnergy = 0.0;
    for (int i = 0; i < FRAMES; ++i) {
        const int64_t blockStart = (startFrame + i) / OfflineMusic::BLOCK_FRAMES * OfflineMusic::BLOCK_FRAMES;
        const int volume = finalFadeVolume(static_cast<int>(blockStart * 1000 / RATE));
        const bool fading = volume > 0 && volume < DemoMusic::FULL_VOLUME;
        if (fading && blockStart == startFrame + i) ++fadingBlocks;
        for (int channel = 0; channel < 2; ++channel) {
            const int16_t sample = faded[2 * i + channel];
            if (sample != static_cast<int16_t>(full[2 * i + channel] * volume / DemoMusic::FULL_VOLUME)) ++wrong;
            if (fading) fadeEnergy += static_cast<double>(sample) * sample;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(fadingBlocks, 500);  // six seconds of 512-frame blocks
    EXPECT_GT(fadeEnergy, 0.0);    // the music is heard while it fades
    // A second before the fade it plays at full volume; after the end it is silent.
    EXPECT_TRUE(std::equal(faded.begin(), faded.begin() + 2 * (RATE - OfflineMusic::BLOCK_FRAMES), full.begin()));
    EXPECT_TRUE(std::all_of(faded.end() - 2 * (RATE - OfflineMusic::BLOCK_FRAMES), faded.end(),
                            [](int16_t s) { return s == 0; }));
}

TEST(OfflineMusic, StartsAtTheSampleOfItsShowTime) {
    std::FILE* f = std::fopen("data/9.zdf", "rb");
    if (!f) GTEST_SKIP() << "data/9.zdf not present";
    std::fclose(f);
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
    ASSERT_TRUE(soundInit(OfflineMusic::SAMPLE_RATE, 32, 1));
    soundSetFileCallbacks(musicFileOpen, musicFileClose, musicFileRead, musicFileSeek, musicFileTell);

    // Three seconds from the start, and one second from starts inside it:
    // the later tracks are the same frames as the longer one from there on.
    constexpr int RATE = OfflineMusic::SAMPLE_RATE;
    std::vector<int16_t> whole(2 * 3 * RATE);
    {
        OfflineMusic music;
        std::string error;
        ASSERT_TRUE(music.open("data/9.zdf", 0, error)) << error;
        music.render(whole.data(), 3 * RATE);
    }
    for (int startMs : {10, 500, 1234, 2000}) {
        std::vector<int16_t> part(2 * RATE);
        OfflineMusic music;
        std::string error;
        ASSERT_TRUE(music.open("data/9.zdf", startMs, error)) << error;
        music.render(part.data(), RATE);
        const size_t offset = 2 * static_cast<size_t>(startMs) * RATE / 1000;
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + static_cast<ptrdiff_t>(offset)))
            << "from " << startMs << " ms";
    }
    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](int16_t s) { return s != 0; }));
    soundClose();
    soundSetOutput(SOUND_OUTPUT_WAVE);
}
