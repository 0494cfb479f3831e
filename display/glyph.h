// One pre-rendered character of a font: its 8-bit coverage image and the
// metrics that place it relative to the pen position and the line box top.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

class CGlyphTexture {
public:
    CGlyphTexture() = default;
    CGlyphTexture(const CGlyphTexture&) = delete;
    CGlyphTexture& operator=(const CGlyphTexture&) = delete;
    // Frees the coverage image.
    virtual ~CGlyphTexture();

    // Replaces the image with a copy of rows x width coverage bytes, rows
    // separated by pitch bytes (top row first); a null source leaves no image.
    void setImage(const uint8_t* source, int width, int rows, int pitch);

    uint8_t* bitmap = nullptr;  // coverage 0..255, rows x width bytes, top row first; null without image
    int width = 0;              // columns of the image
    int rows = 0;               // rows of the image
    int left = 0;               // pen position to the image's first column
    int top = 0;                // line box top down to the image's first row
    int advance = 0;            // pen advance in pixels
};

// Makes outline the glyph's coverage grown by a disc of radius pixels: each
// pixel takes the largest coverage within that distance. The image is radius
// pixels larger on every side and placed so it lies centred under the glyph.
// A radius below 1 copies the glyph.
void dilateGlyph(const CGlyphTexture& glyph, int radius, CGlyphTexture& outline);

// Composites a glyph into 32-bit 0x00RRGGBB pixels (pitch in bytes, screen
// screenWidth x screenHeight) at pen position x and line box top y, blending
// in 16-bit fixed point and clipping at the screen edges.
void compositeGlyph(uint8_t* pixels, int pitch, int screenWidth, int screenHeight, int x, int y,
                    const CGlyphTexture* glyph, ColorRGB color, float alpha);
