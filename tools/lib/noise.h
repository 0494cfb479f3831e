// Tileable two-dimensional gradient noise for procedural textures: the
// lattice wraps with a given period in each direction, so a texture that
// samples one whole period repeats without a seam.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/vecmath.h"
#include "lib/random.h"

class PeriodicNoise {
public:
    explicit PeriodicNoise(uint64_t seed) {
        // Step: a shuffled permutation and unit gradients on a circle.
        Random random(seed);
        for (int i = 0; i < TABLE_SIZE; ++i) {
            permutation[i] = i;
            float angle = random.unit() * (2.0f * HALF_TURN);
            gradX[i] = std::cos(angle);
            gradY[i] = std::sin(angle);
        }
        for (int i = TABLE_SIZE - 1; i > 0; --i) {
            int j = random.below(i + 1);
            int t = permutation[i];
            permutation[i] = permutation[j];
            permutation[j] = t;
        }
    }

    // Noise in about [-0.7, 0.7] at (x, y) in lattice units; the lattice
    // repeats every periodX cells along x and periodY cells along y.
    float sample(float x, float y, int periodX, int periodY) const {
        float fx = std::floor(x), fy = std::floor(y);
        float tx = x - fx, ty = y - fy;
        int ix = wrap(static_cast<int>(fx), periodX), iy = wrap(static_cast<int>(fy), periodY);
        int jx = wrap(ix + 1, periodX), jy = wrap(iy + 1, periodY);
        float a = corner(ix, iy, tx, ty);
        float b = corner(jx, iy, tx - 1.0f, ty);
        float c = corner(ix, jy, tx, ty - 1.0f);
        float d = corner(jx, jy, tx - 1.0f, ty - 1.0f);
        float sx = fade(tx), sy = fade(ty);
        float top = a + (b - a) * sx;
        float bottom = c + (d - c) * sx;
        return top + (bottom - top) * sy;
    }

    // Sum of octaves, each twice the frequency and half the amplitude of the
    // one before; (u, v) in texture units [0, 1), cellsX by cellsY lattice
    // cells at the first octave. Result roughly in [-1, 1].
    float fractal(float u, float v, int cellsX, int cellsY, int octaves) const {
        float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
        for (int o = 0; o < octaves; ++o) {
            sum += amplitude * sample(u * cellsX, v * cellsY, cellsX, cellsY);
            norm += amplitude;
            amplitude *= 0.5f;
            cellsX *= 2;
            cellsY *= 2;
        }
        return 1.4f * sum / norm;
    }

private:
    static constexpr int TABLE_SIZE = 256;

    static int wrap(int i, int period) {
        int m = i % period;
        return m < 0 ? m + period : m;
    }
    static float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

    float corner(int ix, int iy, float dx, float dy) const {
        int h = permutation[(permutation[ix & 255] + iy) & 255];
        return gradX[h] * dx + gradY[h] * dy;
    }

    int permutation[TABLE_SIZE];
    float gradX[TABLE_SIZE];
    float gradY[TABLE_SIZE];
};
