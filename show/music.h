// The show's music: start-up of the sound system and loading of the module,
// playing, the fade-out volume and the shutdown, with the messages a user
// sees when the sound fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SoundModule;

class DemoMusic {
public:
    static constexpr int FULL_VOLUME = 128;  // master volume while playing; the final fade goes down from it
    static constexpr int FULL_LEVEL = 100;   // the viewer's level, per cent
    static constexpr int LEVEL_STEP = 10;    // per press of + or -

    // Shows a message (text, caption) to the user; the message box by default.
    using Reporter = std::function<void(const char* text, const char* caption)>;

    DemoMusic();

    // Only if musicOn: version check, output, file callbacks, initialisation
    // at 44100 Hz, then the module. Clears musicOn when the sound system does
    // not start or the module does not load. Without music nothing is started.
    void start(bool& musicOn);
    // Full volume and playing from startMs milliseconds into the module.
    void play(int startMs);
    // The show's volume 0..FULL_VOLUME (the final fade sets it); the module
    // plays at it times the viewer's level, or silent while muted.
    void setVolume(int volume);
    // The viewer's keys: mute, which silences the output while the music
    // plays on (the clock keeps following it), and the level, changed by
    // steps of LEVEL_STEP per cent within 0..FULL_LEVEL. Kept across seeks,
    // the fade and the loop.
    void toggleMute();
    void changeLevel(int steps);
    bool muted() const { return isMuted; }
    int level() const { return userLevel; }
    // During the final fade, the volume of show time ms (finalFadeVolume);
    // elsewhere nothing changes. The live show calls it with every frame.
    void followFade(int ms);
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

private:
    // The module's master volume from the show's volume, the level and mute.
    void applyVolume();

    int showVolume = FULL_VOLUME;  // as the show last set it
    int userLevel = FULL_LEVEL;
    bool isMuted = false;
};

// The show's music rendered offline, for a capture: the module from a show
// time on, with its master volume following the final fade at the show times
// where the live show lowers it. The volume is set per block of BLOCK_FRAMES,
// as the live mixer takes it per block. Starts the sound layer's silent
// output when nothing has started the layer, and closes it again when done.
class OfflineMusic {
public:
    static constexpr int SAMPLE_RATE = 44100;  // the live show's mixing rate
    static constexpr int BLOCK_FRAMES = 512;   // the mixer's block

    OfflineMusic();
    ~OfflineMusic();
    OfflineMusic(const OfflineMusic&) = delete;
    OfflineMusic& operator=(const OfflineMusic&) = delete;

    // Loads the module at path and plays it silently up to startMs
    // milliseconds of the show, to the sample. False, with the sound layer's
    // text in error, when the module does not load.
    bool open(const char* path, int startMs, std::string& error);
    // The next frames as interleaved 16-bit stereo.
    void render(int16_t* stereo, int frames);

    // The master volume at a show time in milliseconds: the show's final fade.
    int (*volumeAt)(int showMs);

private:
    // Decodes the next block at the volume of its show time.
    void decodeBlock();

    SoundModule* song = nullptr;
    bool startedLayer = false;        // open started the sound layer: the destructor closes it
    int64_t position = 0;             // frames decoded since the show's start
    int16_t block[2 * BLOCK_FRAMES];  // the last block decoded
    int blockUsed = BLOCK_FRAMES;     // frames of it handed out
};

// The music's master volume (0..FULL_VOLUME) at show time ms: full until the
// final fade, then lowered with the picture, 0 from the end on. The live show
// sets it every frame of the fade; a capture per block of its track.
int finalFadeVolume(int ms);

// The message of a sound system that did not start: the sound layer's text
// for code, then the device's cause (if known) and that the show goes on
// without music.
std::string soundInitMessage(int code, const char* deviceCause);

// The file callbacks through which the sound layer reads the module: the
// standard buffered file functions in binary mode.
void* musicFileOpen(const char* name);
void musicFileClose(void* handle);
int musicFileRead(void* buffer, int size, void* handle);
int musicFileSeek(void* handle, int position, signed char mode);
int musicFileTell(void* handle);
