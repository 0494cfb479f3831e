// Sound layer: error texts, loading through the file callbacks, master
// volume, offline rendering and playback on SDL's (dummy) audio output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "tests/support/square_wave_module.h"

namespace {

// A module held in memory, served through the sound layer's file callbacks.
struct MemoryFile {
    // Points at the bytes being served (memOpen sets it to memorySong); pos is the read offset,
    // which memSeek may move past the end but never below zero.
    const std::vector<uint8_t>* data = nullptr;
    long pos = 0;
};

// SetUp refills memorySong with the square-wave module before each test; tests overwrite it to
// serve garbage or truncated files. Every open resets the one shared handle to offset 0.
std::vector<uint8_t> memorySong;
MemoryFile memoryHandle;
// Reset in SetUp; the tests read them to show that a load went through the callbacks and closed
// what it opened.
int opens = 0, closes = 0, reads = 0;
// The only name memOpen accepts; any other name gets nullptr, which a load reports as
// SOUND_ERR_FILE_NOT_FOUND.
const char* const MEMORY_NAME = "memory/song.mod";

// Counts refused opens too, so a failed open adds to opens with no matching close; the
// load-failure test relies on this when it expects closes == opens - 1.
void* memOpen(const char* name) {
    ++opens;
    if (std::strcmp(name, MEMORY_NAME) != 0) return nullptr;
    memoryHandle.data = &memorySong;
    memoryHandle.pos = 0;
    return &memoryHandle;
}
void memClose(void*) { ++closes; }
// Copies min(size, bytes left) and advances pos; a negative remainder (pos past the end) is
// clamped to 0. Example: 3000-byte file, pos 2900, size 256 gives n = 100 and pos 3000; the next
// read returns 0.
int memRead(void* buffer, int size, void* handle) {
    ++reads;
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    long left = static_cast<long>(f->data->size()) - f->pos;
    int n = static_cast<int>(std::min<long>(size, std::max(0L, left)));
    std::memcpy(buffer, f->data->data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
// The base is 0 for SOUND_SEEK_SET, pos for SOUND_SEEK_CUR and the size for any other mode. A
// negative target returns -1 and leaves pos unchanged: pos 50 with SOUND_SEEK_CUR and -60 gives
// -10, which is refused.
int memSeek(void* handle, int position, signed char mode) {
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    long base = mode == SOUND_SEEK_SET ? 0 : mode == SOUND_SEEK_CUR ? f->pos : static_cast<long>(f->data->size());
    long to = base + position;
    if (to < 0) return -1;
    f->pos = to;
    return 0;
}
int memTell(void* handle) { return static_cast<int>(static_cast<MemoryFile*>(handle)->pos); }

// The sample is widened to int before abs, so -32768 counts as 32768.
int peak(const std::vector<int16_t>& samples) {
    int p = 0;
    for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

class SoundTest : public ::testing::Test {
protected:
    // Installs the callbacks so that loading MEMORY_NAME reads from memory; the module and
    // counters are reset because tests change them.
    void SetUp() override {
        memorySong = testsupport::squareWaveModule();
        opens = closes = reads = 0;
        soundSetFileCallbacks(memOpen, memClose, memRead, memSeek, memTell);
    }
    // Puts back the default WAVE output and removes the callbacks so the next test starts from the
    // defaults.
    void TearDown() override {
        soundClose();
        soundSetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
        soundSetOutput(SOUND_OUTPUT_WAVE);
    }
    // The silent output needs no device. The output has to be chosen before soundInit, because
    // soundSetOutput is refused after initialisation.
    void initSilent() {
        ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
        ASSERT_TRUE(soundInit(44100, 32, 1));
    }
};

}  // namespace

// Codes past the table's end and negative codes give the same "Unknown error" text as code 20.
TEST(SoundErrorText, TableAndUnknownCodes) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "No errors"},
        {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
        {3, "Error initializing output device."},
        {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
        {9, "File not found"},
        {10, "Unknown file format"},
        {12, "Not enough memory "},
        {19, "Required Mediaplayer codec is not installed"},
        {20, "Unknown error"},
        {-1, "Unknown error"},
        {1000, "Unknown error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(soundErrorText(c.code), c.text) << "code " << c.code;
}

TEST(SoundVersion, MeetsTheRequiredVersion) { EXPECT_FALSE(soundGetVersion() < 3.4f); }

// One load opens and closes the file exactly once; reads above zero show that the bytes came
// through memRead.
TEST_F(SoundTest, LoadReadsOnlyThroughTheCallbacksAndRendersSound) {
    initSilent();
    SoundModule* song = musicLoadSong(MEMORY_NAME);
    ASSERT_NE(song, nullptr) << soundErrorText(soundGetError());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_GT(reads, 0);

    // musicRenderOffline counts frames, and each frame holds two interleaved samples; it returns
    // the number of frames rendered. A peak above 1000 shows sound rather than silence.
    std::vector<int16_t> buffer(44100 * 2);  // one second of stereo
    EXPECT_EQ(musicRenderOffline(song, 44100, buffer.data(), 44100), 44100);
    EXPECT_GT(peak(buffer), 1000);
    musicFreeSong(song);
}

TEST_F(SoundTest, MasterVolumeScalesLinearlyAndClamps) {
    initSilent();
    SoundModule* full = musicLoadSong(MEMORY_NAME);
    SoundModule* half = musicLoadSong(MEMORY_NAME);
    SoundModule* mute = musicLoadSong(MEMORY_NAME);
    ASSERT_TRUE(full && half && mute);
    // A freshly loaded module starts at 128, the top of the scale.
    EXPECT_EQ(musicGetMasterVolume(full), 128);
    musicSetMasterVolume(full, 200);  // above the scale: clamped
    musicSetMasterVolume(half, 64);
    musicSetMasterVolume(mute, 0);
    EXPECT_EQ(musicGetMasterVolume(full), 128);

    // All three modules render from their start, so their samples line up index by index.
    constexpr int frames = 8192;
    std::vector<int16_t> a(frames * 2), b(frames * 2), c(frames * 2);
    musicRenderOffline(full, 44100, a.data(), frames);
    musicRenderOffline(half, 44100, b.data(), frames);
    musicRenderOffline(mute, 44100, c.data(), frames);
    ASSERT_GT(peak(a), 1000);
    // Integer division truncates toward zero: a sample of 1001 must become 500, and -1001 must
    // become -500.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(b[i], a[i] * 64 / 128) << "sample " << i;
    EXPECT_EQ(peak(c), 0);
    musicFreeSong(full);
    musicFreeSong(half);
    musicFreeSong(mute);
}

// Positions are in milliseconds.
TEST_F(SoundTest, SetPositionSkipsIntoTheModule) {
    initSilent();
    SoundModule* song = musicLoadSong(MEMORY_NAME);
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(musicSetPosition(song, 1500));
    EXPECT_NEAR(musicGetPosition(song), 1500, 200);  // rows are the position's grain
    musicFreeSong(song);
}

TEST_F(SoundTest, NotesSoundingAtTheNewPlaceSoundAfterASeek) {
    // The test module starts its one looping note on the first row; a seek
    // past that row must not leave the channel silent until a next note.
    initSilent();
    constexpr int RATE = 44100;
    constexpr int FRAMES = 4410;
    // Root mean square over all interleaved samples of both channels.
    auto level = [](const std::vector<int16_t>& v) {
        double sum = 0.0;
        for (int16_t x : v) sum += static_cast<double>(x) * x;
        return std::sqrt(sum / static_cast<double>(v.size()));
    };
    for (int ms : {1234, 1500, 2750}) {
        SoundModule* through = musicLoadSong(MEMORY_NAME);
        SoundModule* seeked = musicLoadSong(MEMORY_NAME);
        ASSERT_NE(through, nullptr);
        ASSERT_NE(seeked, nullptr);
        // Sized in frames times two: 1234 ms gives 1234*44100/1000 = 54419 frames and 108838
        // samples.
        std::vector<int16_t> skipped(static_cast<size_t>(ms) * RATE / 1000 * 2);
        ASSERT_EQ(musicRenderOffline(through, RATE, skipped.data(), ms * RATE / 1000), ms * RATE / 1000);
        // One module plays up to ms and the other jumps there; both then render 0.1 s, and their
        // levels must agree within 10%.
        ASSERT_TRUE(musicSetPosition(seeked, ms));
        std::vector<int16_t> a(FRAMES * 2), b(FRAMES * 2);
        ASSERT_EQ(musicRenderOffline(through, RATE, a.data(), FRAMES), FRAMES);
        ASSERT_EQ(musicRenderOffline(seeked, RATE, b.data(), FRAMES), FRAMES);
        EXPECT_GT(level(a), 1000.0) << ms << " ms";
        EXPECT_NEAR(level(b), level(a), 0.1 * level(a)) << ms << " ms";
        musicFreeSong(through);
        musicFreeSong(seeked);
    }
}

// The order matters: this first load must fail before initialisation, and only then is the layer
// started.
TEST_F(SoundTest, LoadFailuresSetTheirErrorCodes) {
    // Before initialisation.
    EXPECT_EQ(musicLoadSong(MEMORY_NAME), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_UNINITIALIZED);

    initSilent();
    // A file the open callback cannot open.
    EXPECT_EQ(musicLoadSong("data/none.zdf"), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_FILE_NOT_FOUND);
    EXPECT_STREQ(soundErrorText(soundGetError()), "File not found");
    // Bytes that are no module.
    memorySong.assign(3000, 0x5a);
    EXPECT_EQ(musicLoadSong(MEMORY_NAME), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_FILE_FORMAT);
    // Only the refused open of "data/none.zdf" has no close.
    EXPECT_EQ(closes, opens - 1);  // every opened file was closed
}

// Reads the whole file from disk, then serves prefixes of it through the memory callbacks.
TEST_F(SoundTest, AnExtendedModuleCutShortIsRefused) {
    std::ifstream file("data/9.zdf", std::ios::binary);
    const std::vector<uint8_t> whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    initSilent();
    // Cut in the header, in the patterns, in the instruments' samples and at the last byte.
    const size_t cuts[] = {62, 400, whole.size() / 4, whole.size() / 2, whole.size() - 1};
    for (size_t cut : cuts) {
        // Each prefix must fail with SOUND_ERR_FILE_BAD, the code for a recognised but damaged
        // file, not SOUND_ERR_FILE_FORMAT.
        memorySong.assign(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_EQ(musicLoadSong(MEMORY_NAME), nullptr) << cut << " bytes";
        EXPECT_EQ(soundGetError(), SOUND_ERR_FILE_BAD) << cut << " bytes";
    }
    // The untruncated file loads, so the refusals come from the cuts alone.
    memorySong = whole;
    SoundModule* song = musicLoadSong(MEMORY_NAME);
    EXPECT_NE(song, nullptr) << soundErrorText(soundGetError());
    musicFreeSong(song);
}

// Once soundClose has run, both the output and the driver can be chosen again.
TEST_F(SoundTest, SecondInitAndSetOutputAfterInitAreRefused) {
    initSilent();
    EXPECT_FALSE(soundInit(44100, 32, 1));
    EXPECT_EQ(soundGetError(), SOUND_ERR_BUSY);
    EXPECT_FALSE(soundSetOutput(SOUND_OUTPUT_WAVE));
    soundClose();
    EXPECT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
    EXPECT_TRUE(soundSetDriver(0));
}

TEST_F(SoundTest, PlaybackOnTheAudioDeviceAdvancesAndStops) {
    // Overwrite flag 0 keeps any driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // headless unless a driver was chosen
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_WAVE));
    // Skips rather than fails where no audio device opens.
    if (!soundInit(44100, 32, 1)) GTEST_SKIP() << "no audio device: " << soundErrorText(soundGetError());
    SoundModule* song = musicLoadSong(MEMORY_NAME);
    ASSERT_NE(song, nullptr);
    musicSetMasterVolume(song, 128);
    ASSERT_TRUE(musicPlaySong(song));
    EXPECT_TRUE(musicIsPlaying(song));
    int16_t probe[4];
    // A playing module cannot be rendered offline: the call returns 0 frames.
    EXPECT_EQ(musicRenderOffline(song, 44100, probe, 2), 0);  // not while the mixer owns it

    // The mixer runs on SDL's thread; wait (bounded) until it has consumed some music.
    for (int i = 0; i < 100 && musicGetPosition(song) < 100; ++i) SDL_Delay(20);
    EXPECT_GE(musicGetPosition(song), 100);

    EXPECT_TRUE(musicStopSong(song));
    EXPECT_FALSE(musicIsPlaying(song));
    // After the stop, the position must stay unchanged through 150 ms of waiting.
    int stoppedAt = musicGetPosition(song);
    SDL_Delay(150);
    EXPECT_EQ(musicGetPosition(song), stoppedAt);
    musicFreeSong(song);
    soundClose();
    // Closing the sound layer also shuts down SDL's audio subsystem.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SoundTest, ShuttingSdlDownEndsTheOutputAndAllowsANewStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_WAVE));
    if (!soundInit(44100, 32, 1)) GTEST_SKIP() << "no audio device: " << soundErrorText(soundGetError());
    SoundModule* song = musicLoadSong(MEMORY_NAME);
    ASSERT_NE(song, nullptr);
    musicPlaySong(song);
    // SDL is shut down underneath the sound layer while the song plays; afterwards the layer
    // accepts a new output, driver and soundInit as if it had been closed.
    SDL_Quit();  // what the viewport's close does
    // The next start chooses its output and driver first (a run without music
    // leaves the sound system started; a second run in the process starts anew).
    EXPECT_TRUE(soundSetOutput(SOUND_OUTPUT_WAVE)) << soundErrorText(soundGetError());
    EXPECT_TRUE(soundSetDriver(0)) << soundErrorText(soundGetError());
    // The song stops counting as playing, yet stopping it again still succeeds.
    EXPECT_FALSE(musicIsPlaying(song));
    EXPECT_TRUE(musicStopSong(song));
    EXPECT_TRUE(soundInit(44100, 32, 1)) << soundErrorText(soundGetError());
    musicFreeSong(song);
}

TEST_F(SoundTest, ADeviceThatDoesNotStartIsDescribedAndItsDriverSaysNothingOnTheTerminal) {
    // ALSA prints "ALSA lib ..." lines of its own for a device it cannot open.
    const char* savedDriver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a std::string, since setenv may invalidate the pointer that getenv returned.
    const std::string driver = savedDriver ? savedDriver : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "orvanel_no_such_device", 1);
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_WAVE));
    ::testing::internal::CaptureStderr();
    const bool started = soundInit(44100, 32, 1);
    // Only soundInit's output to standard error is captured; it must be empty.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The environment is restored before the checks so that later tests see the original driver
    // settings.
    unsetenv("AUDIODEV");
    if (savedDriver)
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // Closes sound if the device opened anyway, so no output is left running when the expectation
    // below fails.
    if (started) soundClose();
    EXPECT_FALSE(started);
    EXPECT_EQ(soundGetError(), SOUND_ERR_INIT);
    // soundDeviceError must hold a description of why the device failed to start.
    EXPECT_FALSE(std::string(soundDeviceError()).empty());
    EXPECT_EQ(printed, "");
}
