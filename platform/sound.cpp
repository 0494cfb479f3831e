// Sound layer on libopenmpt (decoding) and SDL 1.2 audio (output).
#include "platform/sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct SoundModule {
    openmpt_module* decoder = nullptr;
    int volume = 128;      // master volume 0..128
    bool playing = false;  // in the mixer's list
};

namespace {

constexpr int MAX_VOLUME = 128;
constexpr int DEVICE_BUFFER_FRAMES = 2048;  // SDL buffer, about 46 ms at 44100 Hz
constexpr int MIX_CHUNK_FRAMES = 512;       // frames decoded per step of the mixer
constexpr int REPEAT_FOREVER = -1;
constexpr int READ_CHUNK_BYTES = 65536;
constexpr size_t MAX_MODULE_BYTES = 256u << 20;  // larger files are refused as out of memory

// Standard file functions, used until other callbacks are installed.
void* stdOpen(const char* name) { return std::fopen(name, "rb"); }
void stdClose(void* handle) { std::fclose(static_cast<FILE*>(handle)); }
int stdRead(void* buffer, int size, void* handle) {
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(handle)));
}
int stdSeek(void* handle, int position, signed char mode) {
    return std::fseek(static_cast<FILE*>(handle), position, mode);
}
int stdTell(void* handle) { return static_cast<int>(std::ftell(static_cast<FILE*>(handle))); }

struct SoundState {
    int output = SOUND_OUTPUT_WAVE;
    int driver = 0;
    bool initialised = false;
    bool deviceOpen = false;  // SDL audio opened by soundInit
    int mixRate = 44100;
    int error = SOUND_ERR_NONE;
    std::string deviceError;  // SDL's words for the last failed start of the device
    SoundOpenCallback open = stdOpen;
    SoundCloseCallback close = stdClose;
    SoundReadCallback read = stdRead;
    SoundSeekCallback seek = stdSeek;
    SoundTellCallback tell = stdTell;
    std::vector<SoundModule*> playing;  // touched by the mixer: change only under the audio lock
};

SoundState state;
int moduleCalls = 0;

const char* const ERROR_TEXTS[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output.",
    "Failed to allocate a new channel",
    "Recording not supported on this device",
    "Required Mediaplayer codec is not installed",
};
constexpr int ERROR_TEXT_COUNT = static_cast<int>(sizeof(ERROR_TEXTS) / sizeof(ERROR_TEXTS[0]));

// Standard error goes nowhere while it lives. The audio drivers under SDL
// (ALSA, PulseAudio) print their own diagnostics while a device is looked
// for; the show reports a failure in its own words instead.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietStandardError() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

// SDL_Quit (the viewport's close) shuts the audio device down as well: the
// output is then gone, and a later soundInit may start it again.
void forgetLostDevice() {
    if (!state.deviceOpen || SDL_WasInit(SDL_INIT_AUDIO) != 0) return;
    state.deviceOpen = false;
    state.initialised = false;
    for (SoundModule* module : state.playing) module->playing = false;
    state.playing.clear();
}

// Runs fn with the mixer held off, when the mixer runs at all.
template <typename Fn>
void withAudioLocked(Fn fn) {
    forgetLostDevice();
    if (state.deviceOpen) SDL_LockAudio();
    fn();
    if (state.deviceOpen) SDL_UnlockAudio();
}

// Decodes the next frames of a module with its master volume applied.
size_t decodeScaled(SoundModule* module, int sampleRate, int16_t* stereo, size_t frames) {
    size_t got = openmpt_module_read_interleaved_stereo(module->decoder, sampleRate, frames, stereo);
    if (module->volume != MAX_VOLUME) {
        for (size_t i = 0; i < got * 2; ++i) stereo[i] = static_cast<int16_t>(stereo[i] * module->volume / MAX_VOLUME);
    }
    return got;
}

// SDL's audio thread: sums every playing module into the device buffer.
void mixCallback(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int frames = len / 4;
    std::memset(stream, 0, static_cast<size_t>(len));
    int16_t chunk[MIX_CHUNK_FRAMES * 2];
    for (SoundModule* module : state.playing) {
        for (int done = 0; done < frames;) {
            size_t want = static_cast<size_t>(std::min(MIX_CHUNK_FRAMES, frames - done));
            size_t got = decodeScaled(module, state.mixRate, chunk, want);
            if (got == 0) break;
            for (size_t i = 0; i < got * 2; ++i) {
                int sum = out[done * 2 + i] + chunk[i];
                out[done * 2 + i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
            }
            done += static_cast<int>(got);
        }
    }
}

// Reads the whole file through the installed callbacks; false when it is
// larger than MAX_MODULE_BYTES.
bool readWholeFile(void* handle, std::vector<uint8_t>& bytes) {
    bytes.clear();
    uint8_t chunk[READ_CHUNK_BYTES];
    for (;;) {
        const int got = state.read(chunk, READ_CHUNK_BYTES, handle);
        if (got <= 0) return true;
        if (bytes.size() + static_cast<size_t>(got) > MAX_MODULE_BYTES) return false;
        bytes.insert(bytes.end(), chunk, chunk + std::min(got, READ_CHUNK_BYTES));
    }
}

// Little-endian fields of a module file; 0 beyond its end.
uint32_t field16(const std::vector<uint8_t>& b, uint64_t at) {
    return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0;
}
uint32_t field32(const std::vector<uint8_t>& b, uint64_t at) {
    return at + 4 <= b.size() ? field16(b, at) | (field16(b, at + 2) << 16) : 0;
}

// True when the file is an Extended Module (XM) that ends before the data its
// headers announce: patterns, instrument headers and sample data. Headers
// with sizes no tracker writes leave the question open (false); the decoder
// judges those.
bool extendedModuleIsCut(const std::vector<uint8_t>& b) {
    static const char MAGIC[] = "Extended Module: ";
    constexpr uint64_t MAGIC_LENGTH = sizeof(MAGIC) - 1;
    constexpr uint64_t HEADER_START = 60;  // where the header's size field lies
    constexpr uint32_t MAX_HEADER = 0x1000, MAX_PATTERN_HEADER = 0x100, MAX_INSTRUMENT_HEADER = 0x1000;
    constexpr uint32_t MAX_SAMPLE_HEADER = 0x100, MAX_PATTERNS = 256, MAX_INSTRUMENTS = 256, MAX_SAMPLES = 256;
    constexpr uint64_t PATTERN_COUNT = 70, INSTRUMENT_COUNT = 72;  // offsets in the file
    constexpr uint64_t PATTERN_PACKED_SIZE = 7, INSTRUMENT_SAMPLES = 27, INSTRUMENT_SAMPLE_HEADER = 29;
    if (b.size() < MAGIC_LENGTH || std::memcmp(b.data(), MAGIC, MAGIC_LENGTH) != 0) return false;
    if (b.size() < HEADER_START + 4) return true;
    const uint32_t headerSize = field32(b, HEADER_START);
    const uint32_t patterns = field16(b, PATTERN_COUNT);
    const uint32_t instruments = field16(b, INSTRUMENT_COUNT);
    if (headerSize > MAX_HEADER || patterns > MAX_PATTERNS || instruments > MAX_INSTRUMENTS) return false;
    uint64_t at = HEADER_START + headerSize;
    for (uint32_t p = 0; p < patterns; ++p) {
        if (at + PATTERN_PACKED_SIZE + 2 > b.size()) return true;
        const uint32_t length = field32(b, at);
        if (length < PATTERN_PACKED_SIZE + 2 || length > MAX_PATTERN_HEADER) return false;
        at += length + field16(b, at + PATTERN_PACKED_SIZE);
    }
    for (uint32_t i = 0; i < instruments; ++i) {
        if (at + INSTRUMENT_SAMPLES + 2 > b.size()) return true;
        const uint32_t length = field32(b, at);
        const uint32_t samples = field16(b, at + INSTRUMENT_SAMPLES);
        if (length < INSTRUMENT_SAMPLES + 2 || length > MAX_INSTRUMENT_HEADER || samples > MAX_SAMPLES) return false;
        if (samples == 0) {
            at += length;
            continue;
        }
        if (at + INSTRUMENT_SAMPLE_HEADER + 4 > b.size()) return true;
        const uint32_t sampleHeader = field32(b, at + INSTRUMENT_SAMPLE_HEADER);
        if (sampleHeader < 4 || sampleHeader > MAX_SAMPLE_HEADER) return false;
        at += length;
        // The sample headers, each starting with its data length in bytes, then the data.
        uint64_t data = 0;
        for (uint32_t k = 0; k < samples; ++k) {
            if (at + 4 > b.size()) return true;
            data += field32(b, at);
            at += sampleHeader;
        }
        at += data;
        if (at > b.size()) return true;
    }
    return at > b.size();
}

}  // namespace

float soundGetVersion() { return SOUND_LAYER_VERSION; }

bool soundSetOutput(int outputType) {
    forgetLostDevice();
    if (state.initialised) {
        state.error = SOUND_ERR_BUSY;
        return false;
    }
    if (outputType != SOUND_OUTPUT_NONE && outputType != SOUND_OUTPUT_WAVE) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    state.output = outputType;
    return true;
}

bool soundSetDriver(int driver) {
    forgetLostDevice();
    if (state.initialised) {
        state.error = SOUND_ERR_BUSY;
        return false;
    }
    state.driver = driver < 0 ? 0 : driver;
    return true;
}

void soundSetFileCallbacks(SoundOpenCallback open, SoundCloseCallback close, SoundReadCallback read,
                           SoundSeekCallback seek, SoundTellCallback tell) {
    bool complete = open && close && read && seek && tell;
    state.open = complete ? open : stdOpen;
    state.close = complete ? close : stdClose;
    state.read = complete ? read : stdRead;
    state.seek = complete ? seek : stdSeek;
    state.tell = complete ? tell : stdTell;
}

bool soundInit(int mixRate, int maxChannels, unsigned int /*flags*/) {
    forgetLostDevice();
    if (state.initialised) {
        state.error = SOUND_ERR_BUSY;
        return false;
    }
    if (mixRate <= 0 || maxChannels < 0) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    state.mixRate = mixRate;
    if (state.output == SOUND_OUTPUT_WAVE) {
        // Audio is its own SDL subsystem, so it lives beside the viewport's video.
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            state.error = SOUND_ERR_INIT;
            state.deviceError = SDL_GetError();
            return false;
        }
        SDL_AudioSpec desired;
        std::memset(&desired, 0, sizeof(desired));
        desired.freq = mixRate;
        desired.format = AUDIO_S16SYS;
        desired.channels = 2;
        desired.samples = DEVICE_BUFFER_FRAMES;
        desired.callback = mixCallback;
        // No obtained format: SDL converts to the device's format itself.
        if (SDL_OpenAudio(&desired, nullptr) < 0) {
            state.deviceError = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            state.error = SOUND_ERR_INIT;
            return false;
        }
        state.deviceOpen = true;
        SDL_PauseAudio(0);
    }
    state.initialised = true;
    state.error = SOUND_ERR_NONE;
    return true;
}

int soundGetError() { return state.error; }

const char* soundDeviceError() { return state.deviceError.c_str(); }

int musicCallCount() { return moduleCalls; }

void soundClose() {
    withAudioLocked([] {
        for (SoundModule* module : state.playing) module->playing = false;
        state.playing.clear();
    });
    if (state.deviceOpen) {
        // SDL_CloseAudio also leaves the audio subsystem; harmless after SDL_Quit.
        SDL_CloseAudio();
        state.deviceOpen = false;
    }
    state.initialised = false;
}

const char* soundErrorText(int code) {
    if (code < 0 || code >= ERROR_TEXT_COUNT) return "Unknown error";
    return ERROR_TEXTS[code];
}

SoundModule* musicLoadSong(const char* name) {
    ++moduleCalls;
    if (!state.initialised) {
        state.error = SOUND_ERR_UNINITIALIZED;
        return nullptr;
    }
    if (!name) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return nullptr;
    }
    void* handle = state.open(name);
    if (!handle) {
        state.error = SOUND_ERR_FILE_NOT_FOUND;
        return nullptr;
    }
    // The whole file, then the decoder reads it from memory. A module that
    // ends before its data does is refused rather than played in part.
    std::vector<uint8_t> bytes;
    const bool read = readWholeFile(handle, bytes);
    state.close(handle);
    if (!read) {
        state.error = SOUND_ERR_MEMORY;
        return nullptr;
    }
    if (extendedModuleIsCut(bytes)) {
        state.error = SOUND_ERR_FILE_BAD;
        return nullptr;
    }
    int openmptError = OPENMPT_ERROR_OK;
    openmpt_module* decoder =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_store, nullptr, &openmptError, nullptr, nullptr);
    if (!decoder) {
        state.error = openmptError == OPENMPT_ERROR_OUT_OF_MEMORY ? SOUND_ERR_MEMORY : SOUND_ERR_FILE_FORMAT;
        return nullptr;
    }
    openmpt_module_set_repeat_count(decoder, REPEAT_FOREVER);
    // Plain 16-bit output without random dither, so a rendering can be repeated exactly.
    openmpt_module_ctl_set_integer(decoder, "dither", 0);
    // After a seek, notes already sounding at the new place go on sounding
    // instead of waiting for the next note of their channel.
    openmpt_module_ctl_set_boolean(decoder, "seek.sync_samples", 1);
    SoundModule* module = new SoundModule;
    module->decoder = decoder;
    state.error = SOUND_ERR_NONE;
    return module;
}

bool musicSetMasterVolume(SoundModule* module, int volume) {
    ++moduleCalls;
    if (!module) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    int clamped = std::clamp(volume, 0, MAX_VOLUME);
    withAudioLocked([&] { module->volume = clamped; });
    return true;
}

int musicGetMasterVolume(const SoundModule* module) { return module ? module->volume : 0; }

bool musicPlaySong(SoundModule* module) {
    ++moduleCalls;
    if (!module) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    if (!state.initialised) {
        state.error = SOUND_ERR_UNINITIALIZED;
        return false;
    }
    withAudioLocked([&] {
        if (!module->playing) state.playing.push_back(module);
        module->playing = true;
    });
    return true;
}

bool musicStopSong(SoundModule* module) {
    ++moduleCalls;
    if (!module) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    withAudioLocked([&] {
        state.playing.erase(std::remove(state.playing.begin(), state.playing.end(), module), state.playing.end());
        module->playing = false;
    });
    return true;
}

bool musicIsPlaying(const SoundModule* module) { return module && module->playing; }

bool musicSetPosition(SoundModule* module, int ms) {
    ++moduleCalls;
    if (!module || ms < 0) {
        state.error = SOUND_ERR_INVALID_PARAM;
        return false;
    }
    withAudioLocked([&] { openmpt_module_set_position_seconds(module->decoder, ms / 1000.0); });
    return true;
}

int musicGetPosition(const SoundModule* module) {
    if (!module) return 0;
    double seconds = 0.0;
    withAudioLocked([&] { seconds = openmpt_module_get_position_seconds(module->decoder); });
    return static_cast<int>(seconds * 1000.0);
}

bool musicFreeSong(SoundModule* module) {
    ++moduleCalls;
    if (!module) return true;
    musicStopSong(module);
    openmpt_module_destroy(module->decoder);
    delete module;
    return true;
}

int musicRenderOffline(SoundModule* module, int sampleRate, int16_t* stereo, int frames) {
    ++moduleCalls;
    if (!module || !stereo || frames <= 0 || sampleRate <= 0 || module->playing) return 0;
    return static_cast<int>(decodeScaled(module, sampleRate, stereo, static_cast<size_t>(frames)));
}
