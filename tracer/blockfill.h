// The block fills of the adaptive renderer: gradients between the colours of
// four corner samples, and textured blocks that interpolate light and
// surface coordinates and resample the texture at every pixel.
#pragma once

#include "core/vecmath.h"
#include "tracer/picture.h"
#include "tracer/pixelsample.h"

// Largest block side (in grid points) the square fills accept.
constexpr int MAX_FILL_SIZE = 257;

// Bilinear fill of (w - 1) x (h - 1) pixels at (x, y) between four corner
// colours (top left, top right, bottom right, bottom left), steps 1/w and 1/h.
void fillGradientRect(const Picture& picture, int x, int y, int w, int h, const ColorRGB& topLeft,
                      const ColorRGB& topRight, const ColorRGB& bottomRight, const ColorRGB& bottomLeft);
// The square form of fillGradientRect for a block of size grid points per
// side (2..MAX_FILL_SIZE), steps from the reciprocal table.
void fillGradientBlock(const Picture& picture, int x, int y, int size, const ColorRGB& topLeft,
                       const ColorRGB& topRight, const ColorRGB& bottomRight, const ColorRGB& bottomLeft);
// Fills the (size - 1)^2 pixels of a block from its four corner samples: a
// gradient of their colours, or, for a textured hit, interpolated light and
// (u, v) with the texture resampled per pixel. With showSamples only a white
// dot at (x, y) marks where the block starts.
void drawSampleBlock(const Picture& picture, int x, int y, int size, const PixelSample& topLeft,
                     const PixelSample& topRight, const PixelSample& bottomRight, const PixelSample& bottomLeft,
                     bool showSamples);
