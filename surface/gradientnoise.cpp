#include "surface/gradientnoise.h"

#include <cmath>

#include "surface/randomgenerator.h"

GradientNoise::GradientNoise(RandomGenerator& random) {
    // Identity permutation and random unit gradients.
    for (int i = 0; i < LATTICE; ++i) {
        permutation[i] = i;
        Gradient& g = gradients[i];
        g.x = static_cast<float>((random.next() % 512) - 256) / 256.0f;
        g.y = static_cast<float>((random.next() % 512) - 256) / 256.0f;
        const float lengthSquared = g.x * g.x + g.y * g.y;
        // A zero draw pair has no direction; it stays zero instead of NaN.
        if (lengthSquared > 0.0f) {
            const float s = 1.0f / std::sqrt(lengthSquared);
            g.x *= s;
            g.y *= s;
        }
    }
    // Shuffle the permutation from the top down.
    for (int i = LATTICE - 1; i > 0; --i) {
        const int j = random.next() % LATTICE;
        const int swap = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swap;
    }
    // Repeat both tables so that lattice lookups never wrap.
    for (int k = 0; k < LATTICE + 2; ++k) {
        permutation[LATTICE + k] = permutation[k];
        gradients[LATTICE + k] = gradients[k];
    }
}

float GradientNoise::noise(float x, float y) const {
    // Lattice cell and position inside it.
    const float ix = std::floor(x);
    const float iy = std::floor(y);
    const float fx = x - ix;
    const float fy = y - iy;
    const int bx = static_cast<int>(ix) & (LATTICE - 1);
    const int by = static_cast<int>(iy) & (LATTICE - 1);

    // Smoothstep weights.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);

    // Gradient at each corner dotted with the offset from that corner.
    const int left = permutation[bx];
    const int right = permutation[bx + 1];
    auto corner = [&](int column, int cy, float ox, float oy) {
        const Gradient& g = gradients[permutation[column + by + cy]];
        return g.x * ox + g.y * oy;
    };
    const float a = corner(left, 0, fx, fy);
    const float b = corner(left, 1, fx, fy - 1.0f);
    const float c = corner(right, 0, fx - 1.0f, fy);
    const float d = corner(right, 1, fx - 1.0f, fy - 1.0f);

    // Blend along y within each column, then across the columns.
    const float l = a + (b - a) * sy;
    const float r = c + (d - c) * sy;
    return l + (r - l) * sx;
}
