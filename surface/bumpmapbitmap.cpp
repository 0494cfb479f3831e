#include "surface/bumpmapbitmap.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/fileerror.h"
#include "surface/normaltable.h"
#include "surface/texture.h"

namespace {

// Mathematical modulo: negative positions count back from the end.
inline int wrap(int value, int size) {
    int r = value % size;
    return r < 0 ? r + size : r;
}

}  // namespace

ORV_bumpmapBitmap::~ORV_bumpmapBitmap() { release(); }

void ORV_bumpmapBitmap::release() {
    delete[] heights;
    heights = nullptr;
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

void ORV_bumpmapBitmap::perturbNormal(float u, float v, Vector3& out) {
    // A map without heights is flat.
    if (heights == nullptr) {
        out = {0.0f, -1.0f, 0.0f};
        return;
    }
    // Nearest map position, ties to even, wrapped into the map.
    const int x = wrap(static_cast<int>(std::lrintf(static_cast<float>(width) * u + 0.5f)), width);
    const int y = wrap(static_cast<int>(std::lrintf(static_cast<float>(height) * v + 0.5f)), height);
    const int xl = wrap(x - 1, width);
    const int xr = wrap(x + 1, width);
    const int yu = wrap(y - 1, height);
    const int yd = wrap(y + 1, height);

    // Central differences of the heights.
    const int dx = static_cast<int>(heights[y * width + xr]) - static_cast<int>(heights[y * width + xl]);
    const int dz = static_cast<int>(heights[yd * width + x]) - static_cast<int>(heights[yu * width + x]);

    // Unit vector along (dx, -153, dz) from the table.
    const float m = normalTable[std::abs(dx)][std::abs(dz)];
    out.x = static_cast<float>(dx) * m;
    out.y = -BUMP_DEPTH * m;
    out.z = static_cast<float>(dz) * m;
}
