// Point light with colour, intensity, optional distance attenuation and a
// range; remembers the last primitive that shadowed a point for it. Also the
// lens-flare pass drawn over each finished frame.
#pragma once

#include "raytracer/tracelane.h"
#include "raytracer/vecmath.h"

class ORV_primitiveBase;
class ORV_scene;

constexpr float DEFAULT_LIGHT_RANGE = 9000000.0f;

class ORV_pointLight {
public:
    ORV_pointLight();
    virtual ~ORV_pointLight();

    void setPosition(const Vector3& p);
    void setIntensity(float i);
    // Attenuation is on when a is not 0: light / max(1, a * distance^2).
    void setAttenuation(float a);
    void setRange(float r);

    // The calling thread's last occluder: the field on the serial thread, the
    // lane's scratch on a pool thread.
    ORV_primitiveBase*& occluderCache() {
        TraceLane* lane = currentLane;
        return lane != nullptr ? lane->of(scratchId).primitive : shadowCache;
    }

    ORV_primitiveBase* shadowCache = nullptr;  // last occluder found for this light on the serial thread
    Vector3 position;                          // world position (set by the scene)
    ColorRGB lightColor;                       // colour, also the flare tint
    float intensity;                           // multiplier of diffuse and specular terms
    bool attenuates = false;
    float attenuation = 0.0f;
    float range = DEFAULT_LIGHT_RANGE;
    float rangeSquared = DEFAULT_LIGHT_RANGE * DEFAULT_LIGHT_RANGE;
    ScratchId scratchId;  // where the threads of a render pool keep their occluder caches
};

// Draws the scene's lens flares additively for every light that is in front of
// the eye, on screen and not hidden by any primitive. Nothing without a flare image.
void drawFlares(ORV_scene& scene, const Vector3& eye);
