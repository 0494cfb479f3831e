// A bitmap texture: 32-bit texels read from an uncompressed TGA file or
// copied from a pixel array, with a wrapping nearest-texel lookup.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/vecmath.h"

struct FileError;

// Largest image side the TGA reader accepts; larger headers are refused
// before anything is allocated.
constexpr int MAX_TEXTURE_SIDE = 8192;

class ORV_textureBitmap {
public:
    ORV_textureBitmap() = default;
    // Frees the texels.
    virtual ~ORV_textureBitmap();
    ORV_textureBitmap(const ORV_textureBitmap&) = delete;
    ORV_textureBitmap& operator=(const ORV_textureBitmap&) = delete;

    // Reads an uncompressed 24- or 32-bit true-colour TGA file; rows stay in
    // file order. False on any failure (then there are no pixels; width and
    // height may hold the header's values), with the cause in error if given.
    bool loadImage(const char* path, FileError* error = nullptr);
    // Copies width x height texels from source unchanged; false (and no
    // pixels) for a non-positive or oversized size or a null source.
    bool createFromPixels(int width, int height, const uint32_t* source);
    // True when texels are present; sampling without them gives black.
    bool hasPixels() const { return pixels != nullptr; }

    int width = 0;               // texels per row
    int height = 0;              // rows
    float maxU = 0.0f;           // width - 1
    float maxV = 0.0f;           // height - 1
    uint32_t* pixels = nullptr;  // width * height texels, bytes R, G, B, A in memory order

private:
    void release();
};

// value wrapped into 0 .. size - 1 (the mathematical modulo, size > 0); a
// mask gives the same remainder without dividing for sizes that are powers of two.
inline int wrapIndex(int value, int size) {
    if ((size & (size - 1)) == 0) return value & (size - 1);
    const int r = value % size;
    return r < 0 ? r + size : r;
}

// Texel bytes to 0..1.
constexpr float TEXEL_BYTE_TO_UNIT = 0.003921569f;  // 1/255

// The packed texel nearest to (u, v) with wrap-around in both directions;
// u = 0 and u = 1 address the first and the last column. The texture must
// have pixels.
inline uint32_t nearestTexel(const ORV_textureBitmap& t, float u, float v) {
    // Round to the nearest texel, ties to even, then wrap into the image.
    const int ix = wrapIndex(static_cast<int>(std::lrintf(t.maxU * u)), t.width);
    const int iy = wrapIndex(static_cast<int>(std::lrintf(t.maxV * v)), t.height);
    return t.pixels[iy * t.width + ix];
}

// Nearest texel at (u, v) as a colour, see nearestTexel. Black when there are
// no pixels.
inline ColorRGB sampleTexel(const ORV_textureBitmap& t, float u, float v) {
    if (t.pixels == nullptr) return {0.0f, 0.0f, 0.0f};
    const uint32_t texel = nearestTexel(t, u, v);
    return {static_cast<float>(texel & 0xFFu) * TEXEL_BYTE_TO_UNIT,
            static_cast<float>((texel >> 8) & 0xFFu) * TEXEL_BYTE_TO_UNIT,
            static_cast<float>((texel >> 16) & 0xFFu) * TEXEL_BYTE_TO_UNIT};
}
