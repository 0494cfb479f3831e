#include "app/music.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fileerror.h"
#include "platform/messagebox.h"
#include "platform/sound.h"

namespace {

constexpr float REQUIRED_VERSION = 3.4f;
constexpr int MIX_RATE = 44100;
constexpr int CHANNELS = 32;
constexpr unsigned int INIT_FLAGS = 1;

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

DemoMusic::DemoMusic() : report(showPlainMessage), version(soundGetVersion) {}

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
    song = musicLoadSong(songPath);
    if (song == nullptr) {
        // The sound layer's text, then the file and the cause.
        const int code = soundGetError();
        std::snprintf(text, sizeof(text), "%s\n", soundErrorText(code));
        FileError error;
        error.report(loadFailureCause(code, songPath));
        report(fileMessage(text, songPath, error).c_str(), "Error");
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
