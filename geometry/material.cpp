/*
 * Stores each material weight together with the flag or ratios derived from it, so readers get
 * them from accessors without recomputing. It also picks the surface colour, either the plain
 * colour or a texel sampled through the texture's scale and offset.
 */
#include "geometry/material.h"

#include "surface/texture.h"

constexpr float SPECULAR_POWER_SCALE = 128.0f;  // specularPower per unit of specular strength

ORV_material::ORV_material() {}

ORV_material::~ORV_material() {}

// The highlight exponent scales linearly: s = 0.5 gives highlightPower 64 and highlightOn true,
// while s = 0 switches the highlight off.
void ORV_material::setSpecular(float s) {
    specularStrength = s;
    highlightPower = s * SPECULAR_POWER_SCALE;
    highlightOn = (s != 0.0f);
}

void ORV_material::setReflection(float r) {
    reflectionWeight = r;
    reflects = (r != 0.0f);
}

void ORV_material::setTransparency(float t) {
    transparencyWeight = t;
    transmits = (t != 0.0f);
}

// All four ratios are recomputed on every call, even when enabled is false. For example, outside
// 1.0 and inside 1.5 give enterRatio ≈ 0.667 (squared ≈ 0.444) and leaveRatio 1.5 (squared 2.25).
void ORV_material::setRefraction(bool enabled, float outside, float inside) {
    refracts = enabled;
    outsideIndex = outside;
    insideIndex = inside;
    enterRatio = outside / inside;
    enterRatioSquared = enterRatio * enterRatio;
    leaveRatio = inside / outside;
    leaveRatioSquared = leaveRatio * leaveRatio;
}

void ORV_material::setTexture(ORV_textureBitmap* t, float scaleU, float scaleV, float offsetU, float offsetV) {
    texture = t;
    textureScale = {scaleU, scaleV};
    textureOffset = {offsetU, offsetV};
}

void ORV_material::setBumpmap(ORV_bumpmapBase* b, float scaleU, float scaleV, float offsetU, float offsetV) {
    bumpmap = b;
    bumpScale = {scaleU, scaleV};
    bumpOffset = {offsetU, offsetV};
}

void ORV_material::copyFrom(const ORV_material& other) { *this = other; }

ColorRGB ORV_material::textureColor(float u, float v) const {
    // An image that failed to load has no texels: keep the plain colour.
    if (texture == nullptr || texture->pixels == nullptr) return color;
    // The offset is added before scaling. With offset.u 0.5 and scale.u 2, u = 1 samples at 3.
    return sampleTexel(*texture, (u + textureOffset.u) * textureScale.u, (v + textureOffset.v) * textureScale.v);
}
