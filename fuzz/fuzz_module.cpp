// The music module through the sound layer: any bytes served by the file
// callbacks from memory, loaded without an audio device and rendered for a
// moment, moved and rendered again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sound.h"

namespace {

// Used both to start the sound layer and as the offline render rate.
constexpr int RATE = 44100;
constexpr int FRAMES = 4096;
const char* const NAME = "memory/module";

// input holds the current fuzz case; handle is the one cursor the sound layer reads through, so a
// second open rewinds the same cursor.
struct Memory {
    const uint8_t* data = nullptr;
    long size = 0;
    long position = 0;
} input;
Memory handle;

void* memoryOpen(const char* name) {
    // Only NAME opens; any other name returns null.
    if (std::strcmp(name, NAME) != 0) return nullptr;
    handle = input;
    handle.position = 0;
    return &handle;
}
void memoryClose(void*) {}
int memoryRead(void* buffer, int size, void* h) {
    Memory* m = static_cast<Memory*>(h);
    // Clamped to the bytes left and never below zero, so after a seek past the end a read returns
    // 0 and position does not move. With size 10 and position 8, a 5-byte read copies 2.
    const long n = std::max(0L, std::min(static_cast<long>(size), m->size - m->position));
    if (n > 0) std::memcpy(buffer, m->data + m->position, static_cast<size_t>(n));
    m->position += n;
    return static_cast<int>(n);
}
int memorySeek(void* h, int position, signed char mode) {
    Memory* m = static_cast<Memory*>(h);
    const long base = mode == SOUND_SEEK_CUR ? m->position : mode == SOUND_SEEK_END ? m->size : 0;
    const long target = base + position;
    // Negative targets are refused; targets past the end are accepted and later reads return 0.
    if (target < 0) return -1;
    m->position = target;
    return 0;
}
int memoryTell(void* h) { return static_cast<int>(static_cast<Memory*>(h)->position); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The output and the callbacks are set before soundInit; if init fails, started stays false
    // and init is tried again on the next input.
    static bool started = false;
    if (!started) {
        soundSetOutput(SOUND_OUTPUT_NONE);
        soundSetFileCallbacks(memoryOpen, memoryClose, memoryRead, memorySeek, memoryTell);
        started = soundInit(RATE, 32, 1);
    }
    // Set before each load because memoryOpen copies input into the handle at open time.
    input.data = data;
    input.size = static_cast<long>(size);
    SoundModule* song = musicLoadSong(NAME);
    if (song == nullptr) return 0;
    // Each frame holds two samples, hence FRAMES * 2.
    static int16_t stereo[FRAMES * 2];
    musicSetMasterVolume(song, 100);
    musicRenderOffline(song, RATE, stereo, FRAMES);
    musicSetPosition(song, 60000);
    musicRenderOffline(song, RATE, stereo, FRAMES);
    musicFreeSong(song);
    return 0;
}
