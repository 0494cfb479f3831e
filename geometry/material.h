// Surface description embedded in every primitive: colour, ambient level,
// specular highlight, reflection, transparency with optional refraction, and
// optional texture and bump map (both shared, not owned).
#pragma once

#include "core/vecmath.h"

class ORV_textureBitmap;
class ORV_bumpmapBase;

// A pair of surface-coordinate values (scale or offset along u and v).
struct UVPair {
    float u, v;
};

class ORV_material {
public:
    ORV_material();
    virtual ~ORV_material();

    // specularPower = 128 * s; the highlight is on when s is not 0.
    void setSpecular(float s);
    void setReflection(float r);
    void setTransparency(float t);
    // Stores both indices and the four derived ratios.
    void setRefraction(bool enabled, float outside, float inside);
    void setTexture(ORV_textureBitmap* texture, float scaleU, float scaleV, float offsetU, float offsetV);
    void setBumpmap(ORV_bumpmapBase* bumpmap, float scaleU, float scaleV, float offsetU, float offsetV);
    // Copies every field; texture and bump map pointers are shared, not duplicated.
    void copyFrom(const ORV_material& other);

    // Surface colour for the surface coordinates (u, v): `color`, or the texel at
    // ((u + offset.u) * scale.u, (v + offset.v) * scale.v) when a texture with
    // pixels is attached (a texture whose file failed to load keeps `color`).
    ColorRGB textureColor(float u, float v) const;

    // The highlight, mirror and transparency weights as set, and what they
    // switch on; the refraction indices and the ratios taken from them.
    float specular() const { return specularStrength; }
    float specularPower() const { return highlightPower; }  // highlight exponent, 128 * specular
    bool hasSpecular() const { return highlightOn; }
    float reflection() const { return reflectionWeight; }  // weight of the reflected colour
    bool hasReflection() const { return reflects; }
    float transparency() const { return transparencyWeight; }  // weight of the transmitted colour
    bool hasTransparency() const { return transmits; }
    bool hasRefraction() const { return refracts; }  // transmitted rays are bent
    float indexOutside() const { return outsideIndex; }
    float indexInside() const { return insideIndex; }
    float ratioEnter() const { return enterRatio; }  // indexOutside / indexInside
    float ratioEnterSquared() const { return enterRatioSquared; }
    float ratioLeave() const { return leaveRatio; }  // indexInside / indexOutside
    float ratioLeaveSquared() const { return leaveRatioSquared; }

    ColorRGB color;                        // surface colour (replaced by the texture where one is attached)
    ColorRGB specularColor;                // colour of the highlight
    float ambient;                         // light every lit point receives
    ORV_textureBitmap* texture = nullptr;  // image for the surface colour
    UVPair textureScale = {1.0f, 1.0f};    // multiplier of texture coordinates
    UVPair textureOffset = {0.0f, 0.0f};   // added before scaling
    ORV_bumpmapBase* bumpmap = nullptr;    // normal perturbation
    UVPair bumpScale = {1.0f, 1.0f};       // multiplier of bump coordinates
    UVPair bumpOffset = {0.0f, 0.0f};      // added before scaling

private:
    // Set only together with what derives from them, by the setters.
    float specularStrength = 0.0f;
    float highlightPower = 0.0f;
    bool highlightOn = false;
    float reflectionWeight = 0.0f;
    bool reflects = false;
    float transparencyWeight = 0.0f;
    bool transmits = false;
    bool refracts = false;
    float outsideIndex = 1.0f;
    float insideIndex = 1.0f;
    float enterRatio = 0.0f;
    float enterRatioSquared = 0.0f;
    float leaveRatio = 0.0f;
    float leaveRatioSquared = 0.0f;
};
