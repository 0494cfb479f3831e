/*
 * Builds animated water from two height maps filled with quarter-mirrored gradient noise, and
 * generate must run before lookups, since maps without heights answer flat. Each frame animate
 * turns the time into four offsets. perturbNormal and prefetch then read both maps at (u, v)
 * shifted by each map's own offset pair, and perturbNormal averages the two normals.
 */
#include "surface/bumpmapmovingwater.h"

#include <cmath>

#include "surface/gradientnoise.h"
#include "surface/randomgenerator.h"

namespace {

constexpr float NOISE_CELLS = 10.0f;    // noise lattice cells across a map
// (n + 1) * 127 maps noise -1 to 0, 0 to 127 and 1 to 254.
constexpr float HEIGHT_SCALE = 127.0f;  // noise -1..1 to height byte 0..254
constexpr float WAVE_TIME_SCALE = 0.002f;
constexpr float WAVE_AMPLITUDE = 100.0f;
constexpr float WAVE_RATE_SU = 0.7f;
constexpr float WAVE_RATE_TU = -1.3f;
constexpr float WAVE_RATE_TV = -1.5f;

// Fills one quarter of the map with noise and mirrors it into the other three,
// so the map is symmetric in both directions and tiles without seams.
void fillMirroredNoise(ORV_bumpmapBitmap& map, int width, int height, RandomGenerator& random) {
    map.allocate(width, height);
    if (map.heights == nullptr) return;
    GradientNoise noise(random);
    // Only the first half of the rows and columns is drawn, so with an odd size the middle row or
    // column keeps allocate's zeros and prepare refuses the map.
    for (int i = 0; i < height / 2; ++i) {
        for (int j = 0; j < width / 2; ++j) {
            const float x = static_cast<float>(j) * NOISE_CELLS / static_cast<float>(width);
            const float y = static_cast<float>(i) * NOISE_CELLS / static_cast<float>(height);
            const float n = noise.noise(x, y);
            const uint8_t b = static_cast<uint8_t>(static_cast<int>((n + 1.0f) * HEIGHT_SCALE));
            const int mirrorRow = height - 1 - i;
            const int mirrorColumn = width - 1 - j;
            map.heights[i * width + j] = b;
            map.heights[mirrorRow * width + j] = b;
            map.heights[i * width + mirrorColumn] = b;
            map.heights[mirrorRow * width + mirrorColumn] = b;
        }
    }
    // Mirrored and gently sloped: the compact slope table answers lookups.
    map.prepare();
}

}  // namespace

void ORV_bumpmapMovingWater::generate(int w, int h, RandomGenerator& random) {
    // The second map draws from the generator after the first, so the two maps get different
    // gradients.
    fillMirroredNoise(first, w, h, random);
    fillMirroredNoise(second, w, h, random);
}

void ORV_bumpmapMovingWater::animate(int timeMs) {
    // At 1000 ms a is 2, so sv = 100 * cos 2, about -41.6 map widths, which nearestTexel wraps
    // back into the map.
    const double a = static_cast<double>(timeMs) * static_cast<double>(WAVE_TIME_SCALE);
    const double amplitude = WAVE_AMPLITUDE;
    waveOffset[0] = static_cast<float>(amplitude * std::sin(static_cast<double>(WAVE_RATE_SU) * a));
    waveOffset[1] = static_cast<float>(amplitude * std::cos(a));
    waveOffset[2] = static_cast<float>(amplitude * std::sin(static_cast<double>(WAVE_RATE_TU) * a));
    waveOffset[3] = static_cast<float>(amplitude * std::cos(static_cast<double>(WAVE_RATE_TV) * a));
}

void ORV_bumpmapMovingWater::perturbNormal(float u, float v, Vector3& out) {
    Vector3 p, q;
    first.perturbNormal(u + waveOffset[0], v + waveOffset[1], p);
    second.perturbNormal(u + waveOffset[2], v + waveOffset[3], q);
    out.x = (p.x + q.x) * 0.5f;
    out.y = (p.y + q.y) * 0.5f;
    out.z = (p.z + q.z) * 0.5f;
}

void ORV_bumpmapMovingWater::prefetch(float u, float v) const {
    first.prefetch(u + waveOffset[0], v + waveOffset[1]);
    second.prefetch(u + waveOffset[2], v + waveOffset[3]);
}
