/*
 * Streams 16-bit stereo PCM to a WAV file in three steps that must come in order: open writes the
 * 44-byte header with both chunk sizes zero, writeSound stores samples little-endian and counts
 * their bytes in dataBytes, and finish seeks back to patch the two sizes before closing.
 * writeSound and finish return false once no file is open, and errorText keeps the words of the
 * last failure.
 */
#include "output/wavfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_SAMPLE = 2;
constexpr int HEADER_BYTES = 44;   // RIFF, fmt and data chunk headers
constexpr long RIFF_SIZE_AT = 4;   // RIFF chunk size: all that follows it
constexpr long DATA_SIZE_AT = 40;  // data chunk size
constexpr uint32_t FMT_CHUNK_BYTES = 16;
constexpr uint16_t PCM_FORMAT = 1;
constexpr int BITS_PER_SAMPLE = 16;

// Stores the low 16 bits of v least significant byte first, whatever the host's byte order.
void put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
    put16(at, v & 0xFFFFu);
    put16(at + 2, v >> 16);
}

}  // namespace

WavFile::~WavFile() {
    if (file != nullptr) std::fclose(file);
}

bool WavFile::open(const std::string& path_, int sampleRate) {
    path = path_;
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        errorText = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const uint32_t blockAlign = CHANNELS * BYTES_PER_SAMPLE;
    uint8_t header[HEADER_BYTES] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, FMT_CHUNK_BYTES);
    put16(header + 20, PCM_FORMAT);
    put16(header + 22, CHANNELS);
    put32(header + 24, static_cast<uint32_t>(sampleRate));
    // blockAlign is 4 bytes per frame, so at 44100 Hz the byte-rate field holds 176400.
    put32(header + 28, static_cast<uint32_t>(sampleRate) * blockAlign);
    put16(header + 32, blockAlign);
    put16(header + 34, BITS_PER_SAMPLE);
    std::memcpy(header + 36, "data", 4);
    // The sizes stay 0 until finish.
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) {
        errorText = "cannot write " + path;
        return false;
    }
    return true;
}

bool WavFile::writeSound(const int16_t* stereo, int frames) {
    if (file == nullptr) return false;
    const size_t samples = static_cast<size_t>(frames) * CHANNELS;
    // Little-endian samples, as the file stores them.
    uint8_t bytes[BYTES_PER_SAMPLE * 512];
    for (size_t done = 0; done < samples;) {
        // Converts in batches of at most 512 samples through the stack buffer; 600 frames make
        // 1200 samples, written as 512, 512 and 176.
        const size_t n = std::min(samples - done, sizeof bytes / BYTES_PER_SAMPLE);
        for (size_t i = 0; i < n; ++i) put16(bytes + BYTES_PER_SAMPLE * i, static_cast<uint16_t>(stereo[done + i]));
        if (std::fwrite(bytes, BYTES_PER_SAMPLE, n, file) != n) {
            errorText = "cannot write " + path;
            return false;
        }
        done += n;
    }
    dataBytes += samples * BYTES_PER_SAMPLE;
    return true;
}

bool WavFile::finish() {
    if (file == nullptr) return false;
    // A RIFF file holds at most 4 GiB.
    if (dataBytes > std::numeric_limits<uint32_t>::max() - (HEADER_BYTES - 8)) {
        errorText = path + ": too long for a WAV file";
        return false;
    }
    uint8_t size[4];
    bool written = true;
    put32(size, static_cast<uint32_t>(dataBytes + HEADER_BYTES - 8));
    written = written && std::fseek(file, RIFF_SIZE_AT, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
    put32(size, static_cast<uint32_t>(dataBytes));
    written = written && std::fseek(file, DATA_SIZE_AT, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
    // The file is closed and forgotten even when a size could not be written, so a second finish
    // returns false.
    written = std::fclose(file) == 0 && written;
    file = nullptr;
    if (!written) errorText = "cannot write " + path;
    return written;
}
