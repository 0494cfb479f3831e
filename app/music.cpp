#include "app/music.h"

#include <cstdio>

#include "platform/datafolder.h"
#include "platform/messagebox.h"
#include "platform/sound.h"

namespace {

constexpr float REQUIRED_VERSION = 3.4f;
constexpr int MIX_RATE = 44100;
constexpr int CHANNELS = 32;
constexpr unsigned int INIT_FLAGS = 1;
constexpr const char* SONG_FILE = "9.zdf";  // in the data folder

void showPlainMessage(const char* text, const char* caption) { showMessageBox(text, caption, MessageIcon::None); }

}  // namespace

DemoMusic::DemoMusic() : songPath(dataFile(SONG_FILE)), report(showPlainMessage), version(soundGetVersion) {}

void DemoMusic::start(bool& musicOn) {
    song = nullptr;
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
        std::snprintf(text, sizeof(text), "%s", soundErrorText(soundGetError()));
        report(text, "Sound init error");
        soundClose();
        soundSetOutput(SOUND_OUTPUT_NONE);
        soundSetDriver(0);
        musicOn = false;
        return;
    }

    // The module, only when music is wanted.
    if (!musicOn) return;
    song = musicLoadSong(songPath.c_str());
    if (song == nullptr) {
        std::snprintf(text, sizeof(text), "%s\n", soundErrorText(soundGetError()));
        report(text, "Error");
        soundClose();
        endDialog = true;
        musicOn = false;
    }
}

void DemoMusic::play(int startMs) {
    if (song == nullptr) return;
    musicSetMasterVolume(song, FULL_VOLUME);
    // The picture may start late (--start): the music starts at the same place.
    if (startMs > 0) musicSetPosition(song, startMs);
    musicPlaySong(song);
}

void DemoMusic::setVolume(int volume) {
    if (song != nullptr) musicSetMasterVolume(song, volume);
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
    musicSetMasterVolume(song, FULL_VOLUME);
}

void DemoMusic::stop() {
    if (song == nullptr) return;
    musicStopSong(song);
    musicFreeSong(song);
    song = nullptr;
    soundClose();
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
