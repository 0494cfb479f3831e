/*
 * Keeps each glyph's coverage image as a packed array it owns, grows it into an outline image by
 * taking the largest coverage within a disc, and blends an image into a 32-bit screen. setImage is
 * the only writer of bitmap, width and rows: dilateGlyph builds its result in a local buffer and
 * hands it to setImage. compositeGlyph reads those fields together with left and top to place and
 * clip the image.
 */
#include "display/glyph.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "display/viewport.h"

namespace {
constexpr int FIXED_ONE = 65535;  // alpha 1.0 in 16-bit fixed point
}

CGlyphTexture::~CGlyphTexture() { delete[] bitmap; }

void CGlyphTexture::setImage(const uint8_t* source, int w, int r, int pitch) {
    // The old image is dropped first, so a refused source leaves an empty image rather than a
    // stale one.
    delete[] bitmap;
    bitmap = nullptr;
    width = 0;
    rows = 0;
    if (!source || w <= 0 || r <= 0) return;
    // The copy is packed at width bytes per row, whatever the source's pitch.
    bitmap = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(r)];
    for (int row = 0; row < r; ++row)
        std::memcpy(bitmap + static_cast<size_t>(row) * w, source + static_cast<ptrdiff_t>(row) * pitch,
                    static_cast<size_t>(w));
    width = w;
    rows = r;
}

void dilateGlyph(const CGlyphTexture& glyph, int radius, CGlyphTexture& outline) {
    // Emptied first, so a glyph without an image still gives an outline with the same advance and
    // shifted placement but no image.
    outline.setImage(nullptr, 0, 0, 0);
    outline.advance = glyph.advance;
    if (radius < 0) radius = 0;
    outline.left = glyph.left - radius;
    outline.top = glyph.top - radius;
    if (!glyph.bitmap) return;

    const int w = glyph.width + 2 * radius;
    const int h = glyph.rows + 2 * radius;
    // Half-widths of the disc's rows, so each output pixel scans a disc, not a square.
    std::vector<int> halfWidth(static_cast<size_t>(2 * radius + 1));
    for (int dy = -radius; dy <= radius; ++dy) {
        int dx = 0;
        while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius) ++dx;
        halfWidth[static_cast<size_t>(dy + radius)] = dx;
    }
    std::vector<uint8_t> image(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // (x, y) lies over glyph pixel (x - radius, y - radius).
            uint8_t best = 0;
            // Stops once full coverage is found, since nothing can exceed 255.
            for (int dy = -radius; dy <= radius && best < 255; ++dy) {
                const int gy = y - radius + dy;
                if (gy < 0 || gy >= glyph.rows) continue;
                const int reach = halfWidth[static_cast<size_t>(dy + radius)];
                // Clipped to the glyph's columns; near the edges from can pass to, and that row
                // then adds nothing.
                const int from = std::max(0, x - radius - reach);
                const int to = std::min(glyph.width - 1, x - radius + reach);
                const uint8_t* row = glyph.bitmap + static_cast<size_t>(gy) * glyph.width;
                for (int gx = from; gx <= to; ++gx) best = std::max(best, row[gx]);
            }
            image[static_cast<size_t>(y) * w + x] = best;
        }
    }
    outline.setImage(image.data(), w, h, w);
}

void compositeGlyph(uint8_t* pixels, int pitch, int screenWidth, int screenHeight, int x, int y,
                    const CGlyphTexture* glyph, ColorRGB color, float alpha) {
    if (!pixels || !glyph || !glyph->bitmap) return;

    // Image position on the screen.
    const int gx = x + glyph->left;
    const int gy = y + glyph->top;

    // Clip the image rectangle to the screen.
    const int c0 = gx < 0 ? -gx : 0;
    const int r0 = gy < 0 ? -gy : 0;
    const int c1 = gx + glyph->width > screenWidth ? screenWidth - gx : glyph->width;
    const int r1 = gy + glyph->rows > screenHeight ? screenHeight - gy : glyph->rows;
    // Also covers images lying wholly off the screen.
    if (c0 >= c1 || r0 >= r1) return;

    // Alpha and colour once per glyph.
    const int a16 = static_cast<int>(alpha * FIXED_ONE);
    const uint32_t packed = toPixelValue(color);
    const uint32_t tr = (packed >> 16) & 0xff, tg = (packed >> 8) & 0xff, tb = packed & 0xff;

    // Blend each covered pixel: weight a = coverage x 256 x alpha, in 0..65279.
    for (int row = r0; row < r1; ++row) {
        const uint8_t* coverage = glyph->bitmap + static_cast<size_t>(row) * glyph->width;
        uint32_t* line = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(gy + row) * pitch) + gx;
        for (int col = c0; col < c1; ++col) {
            const uint32_t a = static_cast<uint32_t>((static_cast<int64_t>(coverage[col]) * 256 * a16) >> 16);
            // Zero weight keeps the pixel: the blend alone would lower every channel by one step.
            if (a == 0) continue;
            const uint32_t keep = FIXED_ONE - a;
            const uint32_t p = line[col];
            // With a at most 65279, keep is at least 256; the weighted sum stays below 2^24 and
            // shifting by 16 returns it to 0..255.
            const uint32_t r = (((p >> 16) & 0xff) * keep + tr * a) >> 16;
            const uint32_t g = (((p >> 8) & 0xff) * keep + tg * a) >> 16;
            const uint32_t b = ((p & 0xff) * keep + tb * a) >> 16;
            line[col] = (r << 16) | (g << 8) | b;
        }
    }
}
