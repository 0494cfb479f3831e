// Small deterministic random-number generator for the data tools: the same
// seed gives the same numbers on every library and compiler (no std::
// distributions, whose results differ between implementations).
#pragma once

#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

    // Next 32 random bits (splitmix64 step, upper half).
    uint32_t next() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }

    // Uniform float in [0, 1), 24 bits of resolution.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

    // Uniform float in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

    // Uniform integer in [0, n), n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint64_t state;
};
