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

    ColorRGB color;                // surface colour (replaced by the texture where one is attached)
    ColorRGB specularColor;        // colour of the highlight
    float ambient;                 // light every lit point receives
    bool hasSpecular = false;      // highlight on
    float specular = 0.0f;         // strength given to setSpecular
    float specularPower = 0.0f;    // highlight exponent, 128 * specular
    bool hasReflection = false;    // mirror reflection on
    float reflection = 0.0f;       // weight of the reflected colour
    bool hasTransparency = false;  // transmitted ray on
    float transparency = 0.0f;     // weight of the transmitted colour
    bool hasRefraction = false;    // transmitted rays are bent
    float indexOutside = 1.0f;     // refraction index outside the object
    float indexInside = 1.0f;      // refraction index of the object
    float ratioEnter = 0.0f;       // indexOutside / indexInside
    float ratioEnterSquared = 0.0f;
    float ratioLeave = 0.0f;  // indexInside / indexOutside
    float ratioLeaveSquared = 0.0f;
    ORV_textureBitmap* texture = nullptr;  // image for the surface colour
    UVPair textureScale = {1.0f, 1.0f};    // multiplier of texture coordinates
    UVPair textureOffset = {0.0f, 0.0f};   // added before scaling
    ORV_bumpmapBase* bumpmap = nullptr;    // normal perturbation
    UVPair bumpScale = {1.0f, 1.0f};       // multiplier of bump coordinates
    UVPair bumpOffset = {0.0f, 0.0f};      // added before scaling
};
