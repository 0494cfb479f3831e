// Bump maps for tests that answer a fixed perturbation: one that records
// where it was asked, and an animated one that also records the times it was
// moved to.
#pragma once

#include <vector>

#include "surface/bumpmap.h"

namespace testsupport {

// Answers `normal` everywhere (flat, (0, -1, 0), unless given) and records
// the surface coordinates of the last question. Base is ORV_bumpmapBase or
// ORV_bumpmapAnimated.
template <class Base = ORV_bumpmapBase>
class FixedNormalBumpmapOf : public Base {
public:
    explicit FixedNormalBumpmapOf(Vector3 normal = {0.0f, -1.0f, 0.0f}) : normal(normal) {}
    void perturbNormal(float u, float v, Vector3& out) override {
        askedU = u;
        askedV = v;
        out = normal;
    }
    Vector3 normal;
    float askedU = -99.0f, askedV = -99.0f;  // not asked yet
};

using FixedNormalBumpmap = FixedNormalBumpmapOf<>;

// A fixed animated bump map that records every time it is moved to, in order.
class TimeRecordingBumpmap : public FixedNormalBumpmapOf<ORV_bumpmapAnimated> {
public:
    void animate(int timeMs) override { times.push_back(timeMs); }
    std::vector<int> times;
};

}  // namespace testsupport
