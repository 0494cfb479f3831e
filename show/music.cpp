#include "show/music.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "platform/messagebox.h"
#include "platform/sound.h"
#include "show/show_table.h"

namespace {

constexpr float REQUIRED_VERSION = 3.4f;
constexpr int MIX_RATE = OfflineMusic::SAMPLE_RATE;  // live and offline alike
constexpr int CHANNELS = 32;
constexpr unsigned int INIT_FLAGS = 1;
constexpr const char* SONG_FILE = "9.zdf";  // in the data folder
constexpr int64_t MS_PER_SECOND = 1000;

void showPlainMessage(const char* text, const char* caption) { showMessageBox(text, caption, MessageIcon::None); }

// Why the module at path did not load, from the sound layer's error code.
std::string loadFailureCause(int code, const char* path) {
    switch (code) {
        case SOUND_ERR_FILE_NOT_FOUND: {
            // The open callback is fopen: ask it again for the reason.
            errno = 0;
            std::FILE* f = std::fopen(path, "rb");
            if (f == nullptr) return openFailureCause(errno);
            std::fclose(f);
            return "file cannot be opened";
        }
        case SOUND_ERR_FILE_BAD:
            return CAUSE_TRUNCATED;
        case SOUND_ERR_FILE_FORMAT:
            return "not a module the sound layer can play";
        case SOUND_ERR_MEMORY:
            return CAUSE_OUT_OF_MEMORY;
        default:
            return std::string();
    }
}

}  // namespace

int finalFadeVolume(int ms) {
    if (ms <= FINAL_FADE_START) return DemoMusic::FULL_VOLUME;
    if (ms >= SHOW_END_MS) return 0;
    return static_cast<int>(finalFadeLevel(ms) * DemoMusic::FULL_VOLUME);
}

std::string soundInitMessage(int code, const char* deviceCause) {
    std::string text = soundErrorText(code);
    text += "\nNo sound device could be used";
    if (deviceCause != nullptr && *deviceCause != '\0') text += std::string(" (") + deviceCause + ")";
    text += "; the show runs without music.";
    return text;
}

DemoMusic::DemoMusic() : songPath(dataFile(SONG_FILE)), report(showPlainMessage), version(soundGetVersion) {}

void DemoMusic::start(bool& musicOn) {
    song = nullptr;
    // Without music the sound system is left alone: no device is looked for.
    if (!musicOn) return;
    char text[512];

    // Version check; the start-up goes on either way.
    if (version() < REQUIRED_VERSION) {
        std::snprintf(text, sizeof(text),
                      "FMOD Error : You are using the wrong DLL version!  You should be using FMOD %.02f\n",
                      static_cast<double>(REQUIRED_VERSION));
        report(text, "Error");
        endDialog = true;
    }

    // Output and the file callbacks.
    soundSetOutput(SOUND_OUTPUT_WAVE);
    soundSetFileCallbacks(musicFileOpen, musicFileClose, musicFileRead, musicFileSeek, musicFileTell);

    // Initialisation; without it the show runs silently.
    if (!soundInit(MIX_RATE, CHANNELS, INIT_FLAGS)) {
        report(soundInitMessage(soundGetError(), soundDeviceError()).c_str(), "Sound init error");
        soundClose();
        soundSetOutput(SOUND_OUTPUT_NONE);
        soundSetDriver(0);
        musicOn = false;
        return;
    }

    // The module.
    song = musicLoadSong(songPath.c_str());
    if (song == nullptr) {
        // The sound layer's text, then the file and the cause.
        const int code = soundGetError();
        std::snprintf(text, sizeof(text), "%s\n", soundErrorText(code));
        FileError error;
        error.report(loadFailureCause(code, songPath.c_str()));
        report(fileMessage(text, ROLE_MUSIC, songPath.c_str(), error).c_str(), "Error");
        soundClose();
        endDialog = true;
        musicOn = false;
    }
}

void DemoMusic::play(int startMs) {
    if (song == nullptr) return;
    setVolume(FULL_VOLUME);
    // The picture may start late (--start): the music starts at the same place.
    if (startMs > 0) musicSetPosition(song, startMs);
    musicPlaySong(song);
}

void DemoMusic::setVolume(int volume) {
    showVolume = volume;
    applyVolume();
}

void DemoMusic::toggleMute() {
    isMuted = !isMuted;
    applyVolume();
}

void DemoMusic::changeLevel(int steps) {
    userLevel = std::clamp(userLevel + steps * LEVEL_STEP, 0, FULL_LEVEL);
    applyVolume();
}

void DemoMusic::applyVolume() {
    // The mixer scales every decoded sample by the master volume: at 0 the
    // output is silent while the module goes on playing.
    if (song != nullptr) musicSetMasterVolume(song, isMuted ? 0 : showVolume * userLevel / FULL_LEVEL);
}

void DemoMusic::followFade(int ms) {
    if (inFinalFade(ms)) setVolume(finalFadeVolume(ms));
}

void DemoMusic::pause() {
    if (song != nullptr) musicStopSong(song);
}

void DemoMusic::resume() {
    if (song != nullptr) musicPlaySong(song);
}

void DemoMusic::seek(int ms) {
    if (song == nullptr) return;
    musicSetPosition(song, ms);
    setVolume(FULL_VOLUME);
}

void DemoMusic::stop() {
    if (song == nullptr) return;
    musicStopSong(song);
    musicFreeSong(song);
    song = nullptr;
    soundClose();
}

OfflineMusic::OfflineMusic() : volumeAt(finalFadeVolume) {}

OfflineMusic::~OfflineMusic() {
    musicFreeSong(song);
    // What open started is closed, the device output chosen again as before.
    if (startedLayer) {
        soundClose();
        soundSetOutput(SOUND_OUTPUT_WAVE);
    }
}

bool OfflineMusic::open(const char* path, int startMs, std::string& error) {
    musicFreeSong(song);
    // Decoding needs the sound layer started but no device: its silent
    // output, unless the layer is running already.
    if (!startedLayer && soundSetOutput(SOUND_OUTPUT_NONE)) startedLayer = soundInit(MIX_RATE, CHANNELS, INIT_FLAGS);
    song = musicLoadSong(path);
    if (song == nullptr) {
        error = soundErrorText(soundGetError());
        return false;
    }
    // Seeking in a module only estimates where each voice would be, so the
    // track is played from the beginning up to startMs (fast: far quicker than
    // real time) and the blocks up to there are dropped. Blocks lie on a grid
    // from the show's start: a capture of a part is the same part of a
    // capture of the whole.
    position = 0;
    const int64_t startFrame = static_cast<int64_t>(startMs) * SAMPLE_RATE / MS_PER_SECOND;
    while (position + BLOCK_FRAMES <= startFrame) decodeBlock();
    blockUsed = BLOCK_FRAMES;
    if (position < startFrame) {
        decodeBlock();
        blockUsed = static_cast<int>(startFrame - (position - BLOCK_FRAMES));
    }
    return true;
}

void OfflineMusic::decodeBlock() {
    // The volume of a block is the one the show sets at its first frame.
    const int64_t timeMs = position * MS_PER_SECOND / SAMPLE_RATE;
    int got = 0;
    if (song != nullptr) {
        musicSetMasterVolume(song, volumeAt(static_cast<int>(std::min<int64_t>(timeMs, INT_MAX))));
        got = musicRenderOffline(song, SAMPLE_RATE, block, BLOCK_FRAMES);
    }
    std::fill(block + 2 * got, block + 2 * BLOCK_FRAMES, int16_t{0});
    blockUsed = 0;
    position += BLOCK_FRAMES;
}

void OfflineMusic::render(int16_t* stereo, int frames) {
    while (frames > 0) {
        // The decoder's output depends a little on how much it is asked for at
        // once, so it always renders whole blocks: the track is the same
        // whatever pieces the caller takes.
        if (blockUsed == BLOCK_FRAMES) decodeBlock();
        const int count = std::min(frames, BLOCK_FRAMES - blockUsed);
        std::copy(block + 2 * blockUsed, block + 2 * (blockUsed + count), stereo);
        blockUsed += count;
        stereo += 2 * count;
        frames -= count;
    }
}

void* musicFileOpen(const char* name) { return std::fopen(name, "rb"); }

void musicFileClose(void* handle) { std::fclose(static_cast<FILE*>(handle)); }

int musicFileRead(void* buffer, int size, void* handle) {
    if (size <= 0) return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(handle)));
}

int musicFileSeek(void* handle, int position, signed char mode) {
    return std::fseek(static_cast<FILE*>(handle), position, mode);
}

int musicFileTell(void* handle) { return static_cast<int>(std::ftell(static_cast<FILE*>(handle))); }
