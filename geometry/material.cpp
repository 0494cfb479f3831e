#include "geometry/material.h"

#include "surface/texture.h"

constexpr float SPECULAR_POWER_SCALE = 128.0f;  // specularPower per unit of specular strength

ORV_material::ORV_material() {}

ORV_material::~ORV_material() {}

void ORV_material::setSpecular(float s) {
    specular = s;
    specularPower = s * SPECULAR_POWER_SCALE;
    hasSpecular = (s != 0.0f);
}

void ORV_material::setReflection(float r) {
    reflection = r;
    hasReflection = (r != 0.0f);
}

void ORV_material::setTransparency(float t) {
    transparency = t;
    hasTransparency = (t != 0.0f);
}

void ORV_material::setRefraction(bool enabled, float outside, float inside) {
    hasRefraction = enabled;
    indexOutside = outside;
    indexInside = inside;
    ratioEnter = outside / inside;
    ratioEnterSquared = ratioEnter * ratioEnter;
    ratioLeave = inside / outside;
    ratioLeaveSquared = ratioLeave * ratioLeave;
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

void ORV_material::copyFrom(const ORV_material& other) {
    color = other.color;
    specularColor = other.specularColor;
    ambient = other.ambient;
    hasSpecular = other.hasSpecular;
    specular = other.specular;
    specularPower = other.specularPower;
    hasReflection = other.hasReflection;
    reflection = other.reflection;
    hasTransparency = other.hasTransparency;
    transparency = other.transparency;
    hasRefraction = other.hasRefraction;
    indexOutside = other.indexOutside;
    indexInside = other.indexInside;
    ratioEnter = other.ratioEnter;
    ratioEnterSquared = other.ratioEnterSquared;
    ratioLeave = other.ratioLeave;
    ratioLeaveSquared = other.ratioLeaveSquared;
    texture = other.texture;
    textureScale = other.textureScale;
    textureOffset = other.textureOffset;
    bumpmap = other.bumpmap;
    bumpScale = other.bumpScale;
    bumpOffset = other.bumpOffset;
}

ColorRGB ORV_material::textureColor(float u, float v) const {
    // An image that failed to load has no texels: keep the plain colour.
    if (texture == nullptr || texture->pixels == nullptr) return color;
    return sampleTexel(*texture, (u + textureOffset.u) * textureScale.u, (v + textureOffset.v) * textureScale.v);
}
