// The show's music: start-up of the sound system and loading of the module,
// playing, the fade-out volume and the shutdown, with the messages a user
// sees when the sound fails.
#pragma once

#include <functional>
#include <string>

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
    // Holds the music where it is; resume plays on from there.
    void pause();
    void resume();
    // Moves the music to ms milliseconds into the module at full volume (a
    // jump out of the final fade; the time line lowers it again inside).
    void seek(int ms);
    // Stops and frees the module and closes the sound system.
    void stop();

    SoundModule* song = nullptr;  // the loaded module, null until loaded
    bool endDialog = false;       // a failure asked the dialog to end after the run
    std::string songPath;         // the module; 9.zdf of the data folder by default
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
