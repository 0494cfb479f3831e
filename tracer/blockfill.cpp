// The block fills of the adaptive renderer, drawn into a Picture.
#include "tracer/blockfill.h"

#include <algorithm>

#include "geometry/material.h"
#include "geometry/primitive.h"
#include "surface/texture.h"
#include "tracer/colorlanes.h"

namespace {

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

// Step factors of the square fills: 0 and 1/n for n = 1..MAX_FILL_SIZE.
struct ReciprocalTable {
    float of[MAX_FILL_SIZE + 1];
    ReciprocalTable() {
        of[0] = 0.0f;
        for (int n = 1; n <= MAX_FILL_SIZE; ++n) of[n] = 1.0f / static_cast<float>(n);
    }
};
const ReciprocalTable reciprocal;

// Fills (w - 1) x (h - 1) pixels from the corner colours, stepping sx along
// a row and sy down the edges.
void fillGradient(const Picture& picture, int x, int y, int w, int h, float sx, float sy, const ColorRGB* c0,
                  const ColorRGB* c1, const ColorRGB* c2, const ColorRGB* c3) {
    // Edge colours and their per-row steps.
    ColorRGB left = *c0, right = *c1;
    const ColorRGB leftStep{(c3->r - c0->r) * sy, (c3->g - c0->g) * sy, (c3->b - c0->b) * sy};
    const ColorRGB rightStep{(c2->r - c1->r) * sy, (c2->g - c1->g) * sy, (c2->b - c1->b) * sy};

    // (w - 1) x (h - 1) pixels: the last row and column belong to the
    // neighbours; none beyond the picture's edge.
    const int rows = std::min(h - 1, picture.height - y), columns = std::min(w - 1, picture.width - x);
    for (int j = 0; j < rows; ++j) {
        uint32_t* p = picture.row(y + j) + x;
        const ColorRGB step{(right.r - left.r) * sx, (right.g - left.g) * sx, (right.b - left.b) * sx};
        ColorLanes c = colorLanes(left);
        const ColorLanes along = colorLanes(step);
        for (int i = 0; i < columns; ++i) {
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

}  // namespace

void fillGradientRect(const Picture& picture, int x, int y, int w, int h, const ColorRGB& c0, const ColorRGB& c1,
                      const ColorRGB& c2, const ColorRGB& c3) {
    if (w < 1 || h < 1) return;
    fillGradient(picture, x, y, w, h, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), &c0, &c1, &c2, &c3);
}

void fillGradientBlock(const Picture& picture, int x, int y, int n, const ColorRGB& c0, const ColorRGB& c1,
                       const ColorRGB& c2, const ColorRGB& c3) {
    if (n < 1 || n > MAX_FILL_SIZE) return;
    fillGradient(picture, x, y, n, n, reciprocal.of[n], reciprocal.of[n], &c0, &c1, &c2, &c3);
}

void drawSampleBlock(const Picture& picture, int x, int y, int n, const PixelSample& topLeft,
                     const PixelSample& topRight, const PixelSample& bottomRight, const PixelSample& bottomLeft,
                     bool showSamples) {
    // Sample view: one white dot per block shows where blocks start.
    if (showSamples) {
        putPixel(picture, x, y, ColorRGB{1.0f, 1.0f, 1.0f});
        return;
    }
    const PixelSample *s0 = &topLeft, *s1 = &topRight, *s2 = &bottomRight, *s3 = &bottomLeft;

    // A miss, or a material without a usable texture: gradient of the colours
    // the corners stand for.
    const ORV_material* material = s0->material;
    const ORV_textureBitmap* texture =
        s0->primitive == &missMarker || material == nullptr ? nullptr : material->texture;
    if (texture == nullptr || !texture->hasPixels()) {
        const ColorRGB c0 = sampleColor(*s0), c1 = sampleColor(*s1), c2 = sampleColor(*s2), c3 = sampleColor(*s3);
        fillGradientBlock(picture, x, y, n, c0, c1, c2, c3);
        return;
    }
    if (n < 1 || n > MAX_FILL_SIZE) return;

    // Textured: light, highlight and (u, v) are interpolated like the colours
    // of a gradient block; every pixel resamples the texture, so the texture
    // stays sharp while the lighting is interpolated.
    const float step = reciprocal.of[n];
    const float offsetU = material->textureOffset.u, offsetV = material->textureOffset.v;
    const float scaleU = material->textureScale.u, scaleV = material->textureScale.v;
    TexturedCorner left = TexturedCorner::of(*s0), right = TexturedCorner::of(*s1);
    const TexturedCorner leftStep = TexturedCorner::step(left, TexturedCorner::of(*s3), step);
    const TexturedCorner rightStep = TexturedCorner::step(right, TexturedCorner::of(*s2), step);
    const int rows = std::min(n - 1, picture.height - y), columns = std::min(n - 1, picture.width - x);
    for (int j = 0; j < rows; ++j) {
        uint32_t* p = picture.row(y + j) + x;
        const TexturedCorner along = TexturedCorner::step(left, right, step);
        ColorLanes light = colorLanes({left.lr, left.lg, left.lb});
        ColorLanes highlight = colorLanes({left.hr, left.hg, left.hb});
        const ColorLanes lightAlong = colorLanes({along.lr, along.lg, along.lb});
        const ColorLanes highlightAlong = colorLanes({along.hr, along.hg, along.hb});
        float u = left.u, v = left.v;
        for (int i = 0; i < columns; ++i) {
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
