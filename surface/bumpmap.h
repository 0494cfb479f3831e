// Bump maps: normal perturbations looked up at surface coordinates.
// A primitive that supports bump mapping asks its material's bump map in
// getNormal and turns the answer into its own tangent frame.
#pragma once

#include "core/vecmath.h"

class ORV_bumpmapAnimated;

class ORV_bumpmapBase {
public:
    // Fills the shared normal table on first use.
    ORV_bumpmapBase();
    virtual ~ORV_bumpmapBase();
    ORV_bumpmapBase(const ORV_bumpmapBase&) = delete;
    ORV_bumpmapBase& operator=(const ORV_bumpmapBase&) = delete;

    // Perturbation at (u, v), one unit = one map width: a normal in tangent
    // space where (0, -1, 0) is the unperturbed surface, x follows u, z follows v.
    virtual void perturbNormal(float u, float v, Vector3& out) = 0;
    // Starts loading what perturbNormal(u, v) will read, for a caller that
    // knows the position well before it asks; changes nothing.
    virtual void prefetch(float /*u*/, float /*v*/) const {}
    // The map as one that changes with time; null for a still one.
    virtual ORV_bumpmapAnimated* animated() { return nullptr; }

    int width = 0;   // map columns
    int height = 0;  // map rows
};

// A bump map that changes with time; the scene advances it once per frame
// and per primitive that uses it, always to the frame's time.
class ORV_bumpmapAnimated : public ORV_bumpmapBase {
public:
    // Moves the map to scene time timeMs; the same time gives the same state.
    virtual void animate(int timeMs) = 0;
    ORV_bumpmapAnimated* animated() override { return this; }
};
