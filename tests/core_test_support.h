// Helpers shared by the ray-tracing core tests: a viewport that records what
// the renderer asks of it, and small scene-building helpers.
#pragma once

#include <vector>

#include "null_viewport.h"
#include "primitives/sphere.h"
#include "raytracer/light.h"
#include "raytracer/material.h"
#include "raytracer/scene.h"

namespace coretest {

// Keeps a pixel buffer and a log of block fills, image blits and blend modes.
class RecordingViewport : public NullViewport {
public:
    struct Block {
        int x, y, size;
    };
    struct Image {
        int x, y, w, h;
        const ORV_textureBitmap* image;
        ColorRGB tint;
    };

    RecordingViewport(int w, int h, float scale = 0.8f) {
        configure(w, h, scale, 32, false);
        pixels.assign(static_cast<size_t>(w) * h, 0u);
        written.assign(static_cast<size_t>(w) * h, 0);
    }

    void putPixelValue(int x, int y, uint32_t value) override {
        pixels[static_cast<size_t>(y) * width + x] = value;
        written[static_cast<size_t>(y) * width + x]++;
    }
    void putPixel(int x, int y, const ColorRGB& c) override {
        putPixelValue(x, y, toPixelValue(c));
        pixelWrites++;
    }
    void putPixelRGB(int x, int y, float r, float g, float b) override { putPixel(x, y, ColorRGB{r, g, b}); }
    void clear(const ColorRGB& c) override { pixels.assign(pixels.size(), toPixelValue(c)); }
    void beginFrame() override { beginFrames++; }
    void endFrame() override { endFrames++; }
    bool registerTexture(ORV_textureBitmap* t) override {
        registered.push_back(t);
        return true;
    }
    void unregisterTexture(ORV_textureBitmap* t) override { unregistered.push_back(t); }
    // Fills the block with the top-left sample's colour (enough for these tests).
    void drawSampleBlock(int x, int y, int size, const PixelSample* s0, const PixelSample*, const PixelSample*,
                         const PixelSample*) override {
        blocks.push_back({x, y, size});
        const ColorRGB c = {s0->surfaceColor.r * s0->light.r + s0->highlight.r,
                            s0->surfaceColor.g * s0->light.g + s0->highlight.g,
                            s0->surfaceColor.b * s0->light.b + s0->highlight.b};
        for (int j = y; j < y + size - 1; ++j)
            for (int i = x; i < x + size - 1; ++i) putPixelValue(i, j, toPixelValue(c));
    }
    void drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) override {
        images.push_back({x, y, w, h, image, *tint});
    }
    void setBlendMode(int mode) override { blendModes.push_back(mode); }

    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Forgets every cached grid sample, as the run loop does before each frame.
    void resetStamps() {
        for (int i = 0; i < (width + 1) * (height + 1); ++i) gridStamp[i] = 0;
    }

    std::vector<uint32_t> pixels;
    std::vector<int> written;  // writes per pixel
    std::vector<Block> blocks;
    std::vector<Image> images;
    std::vector<int> blendModes;
    std::vector<ORV_textureBitmap*> registered;
    std::vector<ORV_textureBitmap*> unregistered;
    int pixelWrites = 0;
    int beginFrames = 0;
    int endFrames = 0;
};

// A plain opaque material of the given colour and ambient level.
inline ORV_material plainMaterial(ColorRGB color, float ambient = 0.1f) {
    ORV_material m;
    m.color = color;
    m.specularColor = {1.0f, 1.0f, 1.0f};
    m.ambient = ambient;
    return m;
}

// A new sphere at c with radius r and the given material.
inline ORV_primitiveSphere* makeSphere(Vector3 c, float r, const ORV_material& m) {
    ORV_primitiveSphere* s = new ORV_primitiveSphere();
    s->position = c;
    s->setRadius(r);
    s->applyOrientation();
    s->setMaterial(m);
    return s;
}

// A new white light of intensity 1 at p.
inline ORV_pointLight* makeLight(Vector3 p, ColorRGB color = {1.0f, 1.0f, 1.0f}, float intensity = 1.0f) {
    ORV_pointLight* l = new ORV_pointLight();
    l->setPosition(p);
    l->lightColor = color;
    l->setIntensity(intensity);
    return l;
}

inline uint8_t red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
inline uint8_t green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
inline uint8_t blue(uint32_t p) { return static_cast<uint8_t>(p); }

}  // namespace coretest
