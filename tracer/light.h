// Point light with colour, intensity, optional distance attenuation and a
// range (the last primitive that shadowed a point for it is kept by each
// thread's TraceContext). Its lens flare is drawn by tracer/flares.h.
#pragma once

#include "core/vecmath.h"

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

    bool attenuates() const { return attenuationOn; }
    float attenuation() const { return attenuationFactor; }
    // Points farther than range are not lit; rangeSquared is its square, as compared.
    float range() const { return reach; }
    float rangeSquared() const { return reachSquared; }

    Vector3 position;     // world position (set by the scene)
    ColorRGB lightColor;  // colour, also the flare tint
    float intensity;      // multiplier of diffuse and specular terms

private:
    // Set only together with what derives from them, by the setters.
    bool attenuationOn = false;
    float attenuationFactor = 0.0f;
    float reach = DEFAULT_LIGHT_RANGE;
    float reachSquared = DEFAULT_LIGHT_RANGE * DEFAULT_LIGHT_RANGE;
};
