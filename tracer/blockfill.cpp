// ORV_viewportSDL, drawing part: texture registration, the block fills of the
// renderer, the image blit of the lens flares and its blend modes.
#include "display/viewport_sdl.h"

#include <SDL.h>

#include "tracer/colorlanes.h"

#include "geometry/primitive.h"
#include "geometry/material.h"
#include "surface/texture.h"

namespace {

constexpr float BYTE_TO_UNIT = 1.0f / 255.0f;
constexpr uint32_t TEXEL_ONE = 65535;  // texel steps of drawImage in 1/65535 units

// The values a textured block interpolates: light, highlight and texture coordinates.
struct TexturedCorner {
    float lr, lg, lb;  // light
    float hr, hg, hb;  // highlight
    float u, v;        // surface coordinates

    static TexturedCorner of(const PixelSample& s) {
        return {s.light.r, s.light.g, s.light.b, s.highlight.r, s.highlight.g, s.highlight.b, s.uv[0], s.uv[1]};
    }
    // (to - from) * step, channel by channel.
    static TexturedCorner step(const TexturedCorner& from, const TexturedCorner& to, float step) {
        return {(to.lr - from.lr) * step, (to.lg - from.lg) * step, (to.lb - from.lb) * step, (to.hr - from.hr) * step,
                (to.hg - from.hg) * step, (to.hb - from.hb) * step, (to.u - from.u) * step,   (to.v - from.v) * step};
    }
    void add(const TexturedCorner& d) {
        lr += d.lr;
        lg += d.lg;
        lb += d.lb;
        hr += d.hr;
        hg += d.hg;
        hb += d.hb;
        u += d.u;
        v += d.v;
    }
};

}  // namespace

bool ORV_viewportSDL::registerTexture(ORV_textureBitmap*) { return true; }

void ORV_viewportSDL::unregisterTexture(ORV_textureBitmap*) {}

void ORV_viewportSDL::setBlendMode(int mode) { blendMode = mode; }

void ORV_viewportSDL::fillGradientRect(int x, int y, int w, int h, const ColorRGB* c0, const ColorRGB* c1,
                                       const ColorRGB* c2, const ColorRGB* c3) {
    if (w < 1 || h < 1) return;
    fillGradient(x, y, w, h, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), c0, c1, c2, c3);
}

void ORV_viewportSDL::fillGradientBlock(int x, int y, int n, const ColorRGB* c0, const ColorRGB* c1, const ColorRGB* c2,
                                        const ColorRGB* c3) {
    if (n < 1 || n >= RECIPROCAL_ENTRIES) return;
    fillGradient(x, y, n, n, reciprocal[n], reciprocal[n], c0, c1, c2, c3);
}

void ORV_viewportSDL::fillGradient(int x, int y, int w, int h, float sx, float sy, const ColorRGB* c0,
                                   const ColorRGB* c1, const ColorRGB* c2, const ColorRGB* c3) {
    // Edge colours and their per-row steps.
    ColorRGB left = *c0, right = *c1;
    const ColorRGB leftStep{(c3->r - c0->r) * sy, (c3->g - c0->g) * sy, (c3->b - c0->b) * sy};
    const ColorRGB rightStep{(c2->r - c1->r) * sy, (c2->g - c1->g) * sy, (c2->b - c1->b) * sy};

    // (w - 1) x (h - 1) pixels: the last row and column belong to the neighbours.
    for (int j = 0; j < h - 1; ++j) {
        uint32_t* p = row(y + j) + x;
        const ColorRGB step{(right.r - left.r) * sx, (right.g - left.g) * sx, (right.b - left.b) * sx};
        ColorLanes c = colorLanes(left);
        const ColorLanes along = colorLanes(step);
        for (int i = 0; i < w - 1; ++i) {
            p[i] = pixelValueOf(c);
            c = addLanes(c, along);
        }
        left.r += leftStep.r;
        left.g += leftStep.g;
        left.b += leftStep.b;
        right.r += rightStep.r;
        right.g += rightStep.g;
        right.b += rightStep.b;
    }
}

void ORV_viewportSDL::drawSampleBlock(int x, int y, int n, const PixelSample* s0, const PixelSample* s1,
                                      const PixelSample* s2, const PixelSample* s3) {
    // Sample view: one white dot per block shows where blocks start.
    if (showSamples) {
        putPixel(x, y, ColorRGB{1.0f, 1.0f, 1.0f});
        return;
    }

    // A miss, or a material without a usable texture: gradient of the colours
    // the corners stand for.
    const ORV_material* material = s0->material;
    const ORV_textureBitmap* texture =
        s0->primitive == &missMarker || material == nullptr ? nullptr : material->texture;
    if (texture == nullptr || !texture->hasPixels()) {
        auto colorOf = [](const PixelSample* s) {
            return ColorRGB{s->surfaceColor.r * s->light.r + s->highlight.r,
                            s->surfaceColor.g * s->light.g + s->highlight.g,
                            s->surfaceColor.b * s->light.b + s->highlight.b};
        };
        const ColorRGB c0 = colorOf(s0), c1 = colorOf(s1), c2 = colorOf(s2), c3 = colorOf(s3);
        fillGradientBlock(x, y, n, &c0, &c1, &c2, &c3);
        return;
    }
    if (n < 1 || n >= RECIPROCAL_ENTRIES) return;

    // Textured: light, highlight and (u, v) are interpolated like the colours
    // of a gradient block; every pixel resamples the texture, so the texture
    // stays sharp while the lighting is interpolated.
    const float step = reciprocal[n];
    const float offsetU = material->textureOffset.u, offsetV = material->textureOffset.v;
    const float scaleU = material->textureScale.u, scaleV = material->textureScale.v;
    TexturedCorner left = TexturedCorner::of(*s0), right = TexturedCorner::of(*s1);
    const TexturedCorner leftStep = TexturedCorner::step(left, TexturedCorner::of(*s3), step);
    const TexturedCorner rightStep = TexturedCorner::step(right, TexturedCorner::of(*s2), step);
    for (int j = 0; j < n - 1; ++j) {
        uint32_t* p = row(y + j) + x;
        const TexturedCorner along = TexturedCorner::step(left, right, step);
        ColorLanes light = colorLanes({left.lr, left.lg, left.lb});
        ColorLanes highlight = colorLanes({left.hr, left.hg, left.hb});
        const ColorLanes lightAlong = colorLanes({along.lr, along.lg, along.lb});
        const ColorLanes highlightAlong = colorLanes({along.hr, along.hg, along.hb});
        float u = left.u, v = left.v;
        for (int i = 0; i < n - 1; ++i) {
            const uint32_t texel = nearestTexel(*texture, (offsetU + u) * scaleU, (offsetV + v) * scaleV);
            p[i] = pixelValueOf(multiplyAddLanes(texelLanes(texel, TEXEL_BYTE_TO_UNIT), light, highlight));
            light = addLanes(light, lightAlong);
            highlight = addLanes(highlight, highlightAlong);
            u += along.u;
            v += along.v;
        }
        left.add(leftStep);
        right.add(rightStep);
    }
}

void ORV_viewportSDL::drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) {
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
    // Read once: the pixel stores below may alias the member as far as the compiler knows.
    const bool additive = blendMode == 1;

    uint32_t v = static_cast<uint32_t>(y0 - y) * dv;
    for (long j = y0; j < y1; ++j, v += dv) {
        const uint32_t* texels = image->pixels + (v / TEXEL_ONE) * static_cast<uint32_t>(image->width);
        uint32_t* p = row(static_cast<int>(j));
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
