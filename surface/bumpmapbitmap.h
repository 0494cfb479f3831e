// A bump map from a height image: one byte per texel, slopes by central
// differences with wrap-around.
#pragma once

#include <cstdint>
#include <memory>

#include "surface/bumpmap.h"

struct FileError;

class ORV_bumpmapBitmap : public ORV_bumpmapBase {
public:
    ORV_bumpmapBitmap() = default;
    // Frees the heights.
    ~ORV_bumpmapBitmap() override;

    // Reads a 24- or 32-bit uncompressed TGA; the height of a texel is its
    // first stored byte (blue). Rows stay in file order. False on any failure,
    // leaving no heights (width and height may hold the header's values),
    // with the cause in error if given.
    bool load(const char* path, FileError* error = nullptr);
    // Allocates width x height zero heights (false for a non-positive size).
    bool allocate(int width, int height);
    // Unit normal of the map's slope at (u, v); (0, -1, 0) where it is flat.
    void perturbNormal(float u, float v, Vector3& out) override;
    void prefetch(float u, float v) const override;
    // Derives a slope table from the heights when the map is mirrored in both
    // directions (even sizes, the other three quarters mirror the first) and
    // every central difference lies in -8..7: one byte per texel of the first
    // quarter then answers perturbNormal instead of four heights spread over
    // three rows. True when the table is in use. Call it after filling the
    // heights; allocate and load drop the table, and heights changed after
    // prepare need another prepare.
    bool prepare();

    uint8_t* heights = nullptr;  // width * height bytes, row after row

private:
    void release();
    // The texel nearest to (u, v), wrapped into the map; the map has heights.
    void nearestTexel(float u, float v, int& x, int& y) const;
    // Where the slope table keeps texel (x, y), and whether its x and z
    // differences are mirrored.
    size_t slopeIndex(int x, int y, bool& mirrorX, bool& mirrorY) const;

    // (width / 2) x (height / 2) slopes of the first quarter, dz in the high
    // nibble and dx in the low one (two's complement); null without a table.
    std::unique_ptr<uint8_t[]> quarterSlopes;
};
