// Classic two-dimensional gradient noise over a 256-cell lattice: a shuffled
// permutation and unit gradients drawn from a random generator.
#pragma once

class RandomGenerator;

class GradientNoise {
public:
    // Draws the gradients (two numbers per lattice value, 512 in all), then
    // shuffles the permutation (255 more draws).
    explicit GradientNoise(RandomGenerator& random);

    // Smoothly varying value in about -1..1; zero on every lattice point.
    float noise(float x, float y) const;

private:
    static constexpr int LATTICE = 256;
    static constexpr int TABLE = LATTICE + LATTICE + 2;

    struct Gradient {
        float x, y;
    };

    int permutation[TABLE];
    Gradient gradients[TABLE];
};
