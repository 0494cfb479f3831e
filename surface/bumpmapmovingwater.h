// Animated water: two generated noise height maps that slide against each
// other over time; the normal is the average of the two maps' normals.
#pragma once

#include "surface/bumpmap.h"
#include "surface/bumpmapbitmap.h"

class RandomGenerator;

class ORV_bumpmapMovingWater : public ORV_bumpmapAnimated {
public:
    // Fills both height maps with mirrored gradient noise (first map first),
    // drawing from random, and prepares their lookups.
    void generate(int width, int height, RandomGenerator& random);
    // Sets the two maps' offsets for scene time timeMs.
    void animate(int timeMs) override;
    // Average of the two maps' normals at their offsets; not renormalised.
    void perturbNormal(float u, float v, Vector3& out) override;
    void prefetch(float u, float v) const override;

    ORV_bumpmapBitmap first;             // map moved by (su, sv)
    ORV_bumpmapBitmap second;            // map moved by (tu, tv)
    float waveOffset[4] = {0, 0, 0, 0};  // su, sv, tu, tv
};
