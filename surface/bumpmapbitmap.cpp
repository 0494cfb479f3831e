#include "surface/bumpmapbitmap.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/fileerror.h"
#include "surface/normaltable.h"
#include "surface/texture.h"

namespace {

// Range of a slope table entry's differences (four bits each).
constexpr int SLOPE_MIN = -8;
constexpr int SLOPE_MAX = 7;

// Central differences of the heights at texel (x, y) inside the map.
void centralDifferences(const uint8_t* heights, int width, int height, int x, int y, int& dx, int& dz) {
    const int xl = wrapIndex(x - 1, width);
    const int xr = wrapIndex(x + 1, width);
    const int yu = wrapIndex(y - 1, height);
    const int yd = wrapIndex(y + 1, height);
    dx = static_cast<int>(heights[y * width + xr]) - static_cast<int>(heights[y * width + xl]);
    dz = static_cast<int>(heights[yd * width + x]) - static_cast<int>(heights[yu * width + x]);
}

}  // namespace

ORV_bumpmapBitmap::~ORV_bumpmapBitmap() { release(); }

void ORV_bumpmapBitmap::release() {
    delete[] heights;
    heights = nullptr;
    quarterSlopes.reset();
}

bool ORV_bumpmapBitmap::prepare() {
    quarterSlopes.reset();
    if (heights == nullptr || width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0) return false;
    // Mirrored in both directions: then a difference in a mirrored quarter is
    // the first quarter's with the sign of the mirrored direction turned.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = heights + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint8_t* mirrorRow = heights + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            if (row[x] != row[width - 1 - x] || row[x] != mirrorRow[x]) return false;
    }
    const int halfWidth = width / 2, halfHeight = height / 2;
    std::unique_ptr<uint8_t[]> table(new (std::nothrow)
                                         uint8_t[static_cast<size_t>(halfWidth) * static_cast<size_t>(halfHeight)]);
    if (table == nullptr) return false;
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x) {
            int dx, dz;
            centralDifferences(heights, width, height, x, y, dx, dz);
            if (dx < SLOPE_MIN || dx > SLOPE_MAX || dz < SLOPE_MIN || dz > SLOPE_MAX) return false;
            table[static_cast<size_t>(y) * static_cast<size_t>(halfWidth) + static_cast<size_t>(x)] =
                static_cast<uint8_t>((static_cast<unsigned>(dz) << 4) | (static_cast<unsigned>(dx) & 0xFu));
        }
    quarterSlopes = std::move(table);
    return true;
}

bool ORV_bumpmapBitmap::allocate(int w, int h) {
    release();
    width = w;
    height = h;
    if (w <= 0 || h <= 0) return false;
    heights = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)]();
    return heights != nullptr;
}

bool ORV_bumpmapBitmap::load(const char* path, FileError* error) {
    release();
    // The image reader checks the header and converts every texel to R, G, B, A.
    ORV_textureBitmap image;
    const bool loaded = image.loadImage(path, error);
    width = image.width;
    height = image.height;
    if (!loaded || image.pixels == nullptr) return false;

    heights = new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
    if (heights == nullptr) {
        reportFileError(error, CAUSE_OUT_OF_MEMORY);
        return false;
    }
    // The file's first byte of a pixel is its blue channel, the third in memory.
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; ++i) heights[i] = static_cast<uint8_t>((image.pixels[i] >> 16) & 0xFFu);
    return true;
}

void ORV_bumpmapBitmap::nearestTexel(float u, float v, int& x, int& y) const {
    // Nearest map position, ties to even, wrapped into the map.
    const int px = static_cast<int>(std::lrintf(static_cast<float>(width) * u + 0.5f));
    const int py = static_cast<int>(std::lrintf(static_cast<float>(height) * v + 0.5f));
    x = wrapIndex(px, width);
    y = wrapIndex(py, height);
}

size_t ORV_bumpmapBitmap::slopeIndex(int x, int y, bool& mirrorX, bool& mirrorY) const {
    const int halfWidth = width / 2, halfHeight = height / 2;
    mirrorX = x >= halfWidth;
    mirrorY = y >= halfHeight;
    const int qx = mirrorX ? width - 1 - x : x;
    const int qy = mirrorY ? height - 1 - y : y;
    return static_cast<size_t>(qy) * static_cast<size_t>(halfWidth) + static_cast<size_t>(qx);
}

void ORV_bumpmapBitmap::prefetch(float u, float v) const {
    if (quarterSlopes == nullptr) return;
    int x, y;
    nearestTexel(u, v, x, y);
    bool mirrorX, mirrorY;
    __builtin_prefetch(&quarterSlopes[slopeIndex(x, y, mirrorX, mirrorY)]);
}

void ORV_bumpmapBitmap::perturbNormal(float u, float v, Vector3& out) {
    // A map without heights is flat.
    if (heights == nullptr) {
        out = {0.0f, -1.0f, 0.0f};
        return;
    }
    int x, y;
    nearestTexel(u, v, x, y);

    int dx, dz;
    if (quarterSlopes != nullptr) {
        // The first quarter's entry, signs turned for the mirrored directions.
        bool mirrorX, mirrorY;
        const uint8_t entry = quarterSlopes[slopeIndex(x, y, mirrorX, mirrorY)];
        // Sign-extend the two nibbles.
        const int ex = static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(entry << 4))) / 16;
        const int ez = static_cast<int>(static_cast<int8_t>(entry & 0xF0u)) / 16;
        dx = mirrorX ? -ex : ex;
        dz = mirrorY ? -ez : ez;
    } else {
        centralDifferences(heights, width, height, x, y, dx, dz);
    }

    // Unit vector along (dx, -153, dz) from the table.
    const float m = normalTable[std::abs(dx)][std::abs(dz)];
    out.x = static_cast<float>(dx) * m;
    out.y = -BUMP_DEPTH * m;
    out.z = static_cast<float>(dz) * m;
}
