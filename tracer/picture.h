// The picture the renderer draws a frame into: 32-bit pixels 0x00RRGGBB
// (blue in the lowest byte) in rows `pitch` bytes apart, such as a locked
// window surface or a plain buffer. Also the packing of colours into pixels
// and the image blit of the lens flares.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/vecmath.h"

class ORV_textureBitmap;

struct Picture {
    uint32_t* pixels = nullptr;  // the top-left pixel; null: nothing to draw into
    int width = 0;               // pixels per row
    int height = 0;              // rows
    int pitch = 0;               // bytes from one row to the next

    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<long>(y) * pitch);
    }
};

// One channel 0..1 as a byte: values >= 1 give 255, others k * 255 rounded to
// nearest, ties to even. Negative values (and NaN) give 0.
inline uint32_t toChannelByte(float k) {
    constexpr float CHANNEL_SCALE = 255.0f;
    // Adding 1.5 * 2^23 leaves the rounded integer in the low mantissa bits,
    // rounded by the FPU's ties-to-even rule.
    constexpr float ROUNDING_MAGIC = 12582912.0f;
    if (k >= 1.0f) return 255u;
    if (!(k > 0.0f)) return 0u;
    const float shifted = k * CHANNEL_SCALE + ROUNDING_MAGIC;
    uint32_t bits;
    std::memcpy(&bits, &shifted, sizeof(bits));
    return bits & 0xFFu;
}

// Packs a colour as 0x00RRGGBB (blue in the lowest byte), see toChannelByte.
inline uint32_t toPixelValue(const ColorRGB& c) {
    return (toChannelByte(c.r) << 16) | (toChannelByte(c.g) << 8) | toChannelByte(c.b);
}

// The picture's pixels row after row, without the rows' padding.
inline void copyPixels(const Picture& picture, std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(picture.width)], picture.row(y),
                    sizeof(uint32_t) * static_cast<size_t>(picture.width));
}

// Stores the packed colour at (x, y); no clipping.
inline void putPixel(const Picture& picture, int x, int y, const ColorRGB& c) { picture.row(y)[x] = toPixelValue(c); }

// Scaled, tinted (null: white) blit of an image into the w x h rectangle at
// (x, y), clipped to the picture: the texels replace the pixels, or with
// additive set are added to them, saturating when packed.
void drawImage(const Picture& picture, int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint,
               bool additive);
