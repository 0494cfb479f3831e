// Point light with colour, intensity, optional distance attenuation and a
// range (the last primitive that shadowed a point for it is kept by each
// thread's TraceContext). Its lens flare is drawn by tracer/flares.h.
#pragma once

#include <vector>

#include "core/vecmath.h"
#include "tracer/tracecontext.h"

class ORV_primitiveBase;

constexpr float DEFAULT_LIGHT_RANGE = 9000000.0f;

// A shadow caster's world ball (ORV_primitiveBase::worldBall) as seen from a
// light in this frame. A shadow ray runs from a point straight at the light,
// so its line passes the ball's centre at the distance the line through the
// light does: farther than reach plus WORLD_BALL_SLACK times the point's
// distance from the light, and the caster has nothing on it.
struct CasterCone {
    float toCentre[3];  // the ball's centre minus the light's position
    float distance2;    // |toCentre|^2
    float reach;        // the ball's radius with all slack but the point's share; infinite: always asked
    int firstCut;       // the planes the ball relies on: the scene's casterCuts[firstCut .. firstCut + cutCount - 1]
    int cutCount;

    // True when the line from a point at distance `pointShare / WORLD_BALL_SLACK`
    // along unit direction toLight surely misses the ball. NaN never misses.
    bool missesBall(const Vector3& toLight, float pointShare) const {
        const float along = toCentre[0] * toLight.x + toCentre[1] * toLight.y + toCentre[2] * toLight.z;
        const float r = reach + pointShare;
        return distance2 - along * along > r * r;
    }
};

class ORV_pointLight {
public:
    ORV_pointLight();
    virtual ~ORV_pointLight();

    void setPosition(const Vector3& p);
    void setIntensity(float i);
    // Attenuation is on when a is not 0: light / max(1, a * distance^2).
    void setAttenuation(float a);
    void setRange(float r);

    Vector3 position;     // world position (set by the scene)
    ColorRGB lightColor;  // colour, also the flare tint
    float intensity;      // multiplier of diffuse and specular terms
    bool attenuates = false;
    float attenuation = 0.0f;
    float range = DEFAULT_LIGHT_RANGE;
    float rangeSquared = DEFAULT_LIGHT_RANGE * DEFAULT_LIGHT_RANGE;
    // One per entry of the scene's walk.shadowCasters, made when the block walk starts.
    std::vector<CasterCone> casterCones;
};
