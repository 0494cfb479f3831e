// The show's music: start-up of the sound system and loading of the module,
// playing, the fade-out volume and the shutdown, with the messages a user
// sees when the sound fails.
#pragma once

#include <functional>

struct SoundModule;

class DemoMusic {
public:
    static constexpr int FULL_VOLUME = 128;  // master volume while playing; the final fade goes down from it

    // Shows a message (text, caption) to the user; the message box by default.
    using Reporter = std::function<void(const char* text, const char* caption)>;

    DemoMusic();

    // Version check, output, file callbacks and initialisation at 44100 Hz,
    // then, if musicOn, the module. Clears musicOn when the sound system does
    // not start or the module does not load.
    void start(bool& musicOn);
    // Full volume and playing from startMs milliseconds into the module.
    void play(int startMs);
    // Master volume 0..FULL_VOLUME.
    void setVolume(int volume);
    // Stops and frees the module and closes the sound system.
    void stop();

    SoundModule* song = nullptr;  // the loaded module, null until loaded
    bool endDialog = false;       // a failure asked the dialog to end after the run
    const char* songPath = "data/9.zdf";
    Reporter report;
    float (*version)() = nullptr;  // the sound layer's version query
};

// The file callbacks through which the sound layer reads the module: the
// standard buffered file functions in binary mode.
void* musicFileOpen(const char* name);
void musicFileClose(void* handle);
int musicFileRead(void* buffer, int size, void* handle);
int musicFileSeek(void* handle, int position, signed char mode);
int musicFileTell(void* handle);
