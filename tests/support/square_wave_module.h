// A tiny four-channel tracker module built in memory for the sound tests:
// one pattern that starts a looping square-wave sample on its first row.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> squareWaveModule() {
    constexpr int headerSize = 1084;         // title, 31 sample headers, orders, tag
    constexpr int patternSize = 64 * 4 * 4;  // rows x channels x bytes
    constexpr int sampleBytes = 256;
    constexpr int period = 428;  // middle C
    std::vector<uint8_t> mod(headerSize + patternSize + sampleBytes, 0);

    std::memcpy(mod.data(), "orvanel test", 12);
    // Sample 1: length and loop in 16-bit words, big-endian; volume 64.
    uint8_t* sample = mod.data() + 20;
    std::memcpy(sample, "square", 6);
    sample[22] = 0;
    sample[23] = sampleBytes / 2;
    sample[25] = 64;
    sample[28] = 0;
    sample[29] = sampleBytes / 2;  // loop the whole sample
    // One order, pattern 0.
    mod[950] = 1;
    mod[951] = 127;
    mod[952] = 0;
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    // Row 0, channel 0: sample 1 at the period.
    uint8_t* cell = mod.data() + headerSize;
    cell[0] = static_cast<uint8_t>((period >> 8) & 0x0f);
    cell[1] = static_cast<uint8_t>(period & 0xff);
    cell[2] = 0x10;  // sample number 1 in the high nibble
    // Square wave, signed 8-bit.
    for (int i = 0; i < sampleBytes; ++i)
        mod[headerSize + patternSize + i] = static_cast<uint8_t>((i / 16) % 2 ? -100 : 100);
    return mod;
}

}  // namespace testsupport
