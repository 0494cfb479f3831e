#include "tracer/picture.h"

#include "surface/texture.h"

namespace {

constexpr float BYTE_TO_UNIT = 1.0f / 255.0f;
constexpr uint32_t TEXEL_ONE = 65535;  // texel steps of drawImage in 1/65535 units

}  // namespace

void drawImage(const Picture& picture, int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint,
               bool additive) {
    const int width = picture.width, height = picture.height;
    if (w < 1 || h < 1 || image == nullptr || image->pixels == nullptr) return;
    const ColorRGB white{1.0f, 1.0f, 1.0f};
    const ColorRGB& t = tint != nullptr ? *tint : white;

    // Steps in 1/65535 texel units.
    const uint32_t du = static_cast<uint32_t>(image->width) * TEXEL_ONE / static_cast<uint32_t>(w);
    const uint32_t dv = static_cast<uint32_t>(image->height) * TEXEL_ONE / static_cast<uint32_t>(h);

    // Clip to the screen; the skipped rows and columns still advance v and u,
    // so the visible part shows the same texels as an unclipped blit.
    const long x0 = x < 0 ? 0 : x, x1 = x + static_cast<long>(w) > width ? width : x + static_cast<long>(w);
    const long y0 = y < 0 ? 0 : y, y1 = y + static_cast<long>(h) > height ? height : y + static_cast<long>(h);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t u0 = static_cast<uint32_t>(x0 - x) * du;

    uint32_t v = static_cast<uint32_t>(y0 - y) * dv;
    for (long j = y0; j < y1; ++j, v += dv) {
        const uint32_t* texels = image->pixels + (v / TEXEL_ONE) * static_cast<uint32_t>(image->width);
        uint32_t* p = picture.row(static_cast<int>(j));
        uint32_t u = u0;
        for (long i = x0; i < x1; ++i, u += du) {
            // Texel bytes R, G, B scaled to 0..1 times the tint.
            const uint32_t texel = texels[u / TEXEL_ONE];
            ColorRGB c{static_cast<float>(texel & 0xFFu) * BYTE_TO_UNIT * t.r,
                       static_cast<float>((texel >> 8) & 0xFFu) * BYTE_TO_UNIT * t.g,
                       static_cast<float>((texel >> 16) & 0xFFu) * BYTE_TO_UNIT * t.b};
            // Additive mode: plus the screen pixel, saturating when packed.
            if (additive) {
                const uint32_t screenValue = p[i];
                c.r += static_cast<float>((screenValue >> 16) & 0xFFu) * BYTE_TO_UNIT;
                c.g += static_cast<float>((screenValue >> 8) & 0xFFu) * BYTE_TO_UNIT;
                c.b += static_cast<float>(screenValue & 0xFFu) * BYTE_TO_UNIT;
            }
            p[i] = toPixelValue(c);
        }
    }
}
