// The sound layer: tracker-module playback behind a small set of calls
// (version, output, file callbacks, init, error code, close, driver, load,
// master volume, play, stop, free). Modules are decoded by libopenmpt and
// mixed into SDL 1.2 audio on SDL's own audio thread. Every call is made from
// the user-interface thread; the mixer shares module state with it only
// under SDL's audio lock.
#pragma once

#include <cstdint>

// Version number reported by soundGetVersion.
constexpr float SOUND_LAYER_VERSION = 3.75f;

// Output types for soundSetOutput.
constexpr int SOUND_OUTPUT_NONE = 0;  // everything works, nothing is heard
constexpr int SOUND_OUTPUT_WAVE = 1;  // the sound device (SDL audio)

// Seek origins passed to the seek callback; the values of SEEK_SET, SEEK_CUR
// and SEEK_END, so they can be passed on to fseek unchanged.
constexpr signed char SOUND_SEEK_SET = 0;
constexpr signed char SOUND_SEEK_CUR = 1;
constexpr signed char SOUND_SEEK_END = 2;

// Error codes returned by soundGetError (texts: soundErrorText).
enum SoundError {
    SOUND_ERR_NONE = 0,
    SOUND_ERR_BUSY = 1,           // command not allowed after init
    SOUND_ERR_UNINITIALIZED = 2,  // init was not called
    SOUND_ERR_INIT = 3,           // output device could not be started
    SOUND_ERR_ALLOCATED = 4,      // output device already in use
    SOUND_ERR_PLAY = 5,
    SOUND_ERR_OUTPUT_FORMAT = 6,
    SOUND_ERR_COOPERATIVE_LEVEL = 7,
    SOUND_ERR_CREATE_BUFFER = 8,
    SOUND_ERR_FILE_NOT_FOUND = 9,
    SOUND_ERR_FILE_FORMAT = 10,
    SOUND_ERR_FILE_BAD = 11,  // the module ends before the data its headers announce
    SOUND_ERR_MEMORY = 12,
    SOUND_ERR_VERSION = 13,
    SOUND_ERR_INVALID_PARAM = 14,
    SOUND_ERR_NO_EAX = 15,
    SOUND_ERR_NO_EAX2 = 16,
    SOUND_ERR_CHANNEL_ALLOC = 17,
    SOUND_ERR_RECORD = 18,
    SOUND_ERR_MEDIAPLAYER = 19,
};

// File callbacks through which modules are read. A handle is the opened file
// (0 when it cannot be opened).
typedef void* (*SoundOpenCallback)(const char* name);
typedef void (*SoundCloseCallback)(void* handle);
typedef int (*SoundReadCallback)(void* buffer, int size, void* handle);
typedef int (*SoundSeekCallback)(void* handle, int position, signed char mode);
typedef int (*SoundTellCallback)(void* handle);

struct SoundModule;

// Version of the layer.
float soundGetVersion();
// Chooses the output (SOUND_OUTPUT_*); only before soundInit.
bool soundSetOutput(int outputType);
// Chooses the output driver; only 0 exists.
bool soundSetDriver(int driver);
// Installs the file callbacks used by musicLoadSong; null pointers restore
// the standard file functions.
void soundSetFileCallbacks(SoundOpenCallback open, SoundCloseCallback close, SoundReadCallback read,
                           SoundSeekCallback seek, SoundTellCallback tell);
// Starts the output at mixRate Hz; false on failure (see soundGetError).
bool soundInit(int mixRate, int maxChannels, unsigned int flags);
// Code of the last error (SoundError).
int soundGetError();
// Why the output device did not start, in the audio system's words (empty
// until a start of the device failed): the cause behind SOUND_ERR_INIT.
const char* soundDeviceError();
// Stops every song and shuts the output down; loaded modules stay valid
// until musicFreeSong.
void soundClose();
// Text for an error code; "Unknown error" for codes outside the table.
const char* soundErrorText(int code);

// Number of module calls made so far (load, volume, play, stop, position,
// free, offline rendering), for diagnostics.
int musicCallCount();

// Loads a module through the file callbacks; null on failure (see
// soundGetError): SOUND_ERR_FILE_NOT_FOUND when it does not open,
// SOUND_ERR_FILE_BAD for an Extended Module cut short, SOUND_ERR_FILE_FORMAT
// for a file the decoder does not take.
SoundModule* musicLoadSong(const char* name);
// Master volume 0..128 (clamped), scaling the module's output linearly.
bool musicSetMasterVolume(SoundModule* module, int volume);
int musicGetMasterVolume(const SoundModule* module);
// Starts playing from the module's current position (repeating at its end).
bool musicPlaySong(SoundModule* module);
bool musicStopSong(SoundModule* module);
bool musicIsPlaying(const SoundModule* module);
// Play position in milliseconds from the start of the module.
int musicGetPosition(const SoundModule* module);
// Moves the play position to ms milliseconds from the start of the module.
bool musicSetPosition(SoundModule* module, int ms);
// Stops and frees the module; null is accepted.
bool musicFreeSong(SoundModule* module);
// Renders the next frames of the module, independently of the output, as
// interleaved 16-bit stereo at sampleRate Hz with the master volume applied
// (the module repeats at its end like in playback). Returns the frames
// written; 0 while the module is playing.
int musicRenderOffline(SoundModule* module, int sampleRate, int16_t* stereo, int frames);
