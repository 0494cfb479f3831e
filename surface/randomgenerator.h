// The program's pseudo-random number generator: a 32-bit linear congruential
// generator that yields 15-bit numbers, starting from seed 1. Whoever
// generates data owns one, so generated data is the same every run.
#pragma once

#include <cstdint>

class RandomGenerator {
public:
    // Next number in 0..32767.
    int next() {
        seed = seed * MULTIPLIER + INCREMENT;
        return static_cast<int>((seed >> 16) & 0x7FFFu);
    }
    // Restarts the sequence from seed value.
    void reseed(uint32_t value) { seed = value; }

private:
    static constexpr uint32_t MULTIPLIER = 214013u;
    static constexpr uint32_t INCREMENT = 2531011u;
    uint32_t seed = 1u;
};
