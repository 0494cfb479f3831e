/*
 * Point light setters; the attenuation and range setters also update the on flag and the squared
 * range that is compared.
 */
#include "tracer/light.h"

ORV_pointLight::ORV_pointLight() {}

ORV_pointLight::~ORV_pointLight() {}

void ORV_pointLight::setPosition(const Vector3& p) { position = p; }

void ORV_pointLight::setIntensity(float i) { intensity = i; }

void ORV_pointLight::setAttenuation(float a) {
    attenuationFactor = a;
    // A factor of exactly 0 turns attenuation off.
    attenuationOn = (a != 0.0f);
}

void ORV_pointLight::setRange(float r) {
    reach = r;
    reachSquared = r * r;
}
