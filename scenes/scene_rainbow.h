// "Divevaz Odazodi": six rainbow-coloured bars crossing at one point above a
// rippling, mirroring violet water surface. The bars turn about their common
// centre, each a fixed step out of phase with the next. One white light
// circles high above; the camera follows a recorded path.
#pragma once

#include "surface/randomgenerator.h"
#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_bumpmapMovingWater;
class ORV_pointLight;
class ORV_primitiveCSGDiff;

// Number of rainbow bars.
constexpr int RAINBOW_BAR_COUNT = 6;

class sceneRainbow : public ORV_scene {
public:
    sceneRainbow();
    // The path, the water's bump map and the base (which destroys the light)
    // go; the water plane and the bars live until the program ends.
    ~sceneRainbow() override;

    // Water, the six bars, light and the initial camera.
    void build() override;
    // Light, bar orientations and camera for scene time timeMs.
    void animate(int timeMs) override;

    CameraPath cameraPath;                               // played back by animate
    ORV_pointLight* pointLight = nullptr;                // the only light (owned by the base)
    ORV_bumpmapMovingWater* water = nullptr;             // the waves (owned)
    RandomGenerator random;                              // the waves are generated from its first numbers
    ORV_primitiveCSGDiff* bars[RAINBOW_BAR_COUNT] = {};  // red, orange, yellow, green, blue, magenta
};
