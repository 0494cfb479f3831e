// A traced grid point and the colour it stands for: what the block renderer
// caches and fills blocks from.
#pragma once

#include "core/vecmath.h"

class ORV_primitiveBase;
class ORV_material;

// One traced grid point of the screen.
struct PixelSample {
    ColorRGB surfaceColor;               // texture or material colour; black or fog colour on a miss
    ColorRGB light;                      // ambient plus diffuse light; (1,1,1) on a miss
    ColorRGB highlight;                  // specular, reflected, transmitted and fog share
    float uv[2];                         // surface coordinates from getColor
    bool seam;                           // interpolation would smear a texture here
    const ORV_primitiveBase* primitive;  // primitive hit, missMarker on a miss
    const ORV_material* material;        // its material
};

// The colour a sample stands for: surface colour times light, plus highlight.
inline ColorRGB sampleColor(const PixelSample& s) {
    return {s.surfaceColor.r * s.light.r + s.highlight.r, s.surfaceColor.g * s.light.g + s.highlight.g,
            s.surfaceColor.b * s.light.b + s.highlight.b};
}
