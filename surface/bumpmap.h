// Bump maps bend surface normals. perturbNormal answers a tangent-space
// normal in which (0, -1, 0) means unperturbed; animated maps are advanced
// once per frame by the scene.
#pragma once

#include "raytracer/vecmath.h"

class ORV_bumpmapBase {
public:
    virtual ~ORV_bumpmapBase();
    // Perturbed normal at the material-scaled coordinates (u, v).
    virtual void perturbNormal(float u, float v, Vector3& out) = 0;

    int width = 0;
    int height = 0;
};

class ORV_bumpmapAnimated : public ORV_bumpmapBase {
public:
    // Moves the map to scene time timeMs; repeated calls with one time agree.
    virtual void animate(int timeMs) = 0;
};
