// A viewport for tests of the ray-tracing core and the scenes: it keeps the
// picture drawn into it and records the calls that drew it, and reads the
// channels of its packed pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/null_viewport.h"

namespace testsupport {

// Keeps a pixel buffer painted by pixel writes and block fills, and records
// the block fills, image blits, blend modes, frame brackets and the textures
// registered and unregistered, each in order.
class PixelRecordingViewport : public NullViewport {
public:
    struct Block {
        int x, y, size;
    };
    struct Image {
        int x, y, w, h;
        const ORV_textureBitmap* image;
        ColorRGB tint;
    };

    PixelRecordingViewport(int w, int h, float scale = 0.8f) {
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

// Forgets every cached grid sample of a viewport, as the run loop does before
// each frame.
inline void forgetGridSamples(ORV_viewportBase& viewport) { viewport.samples.forget(); }

// The channels of a packed pixel, and their sum.
inline uint8_t red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
inline uint8_t green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
inline uint8_t blue(uint32_t p) { return static_cast<uint8_t>(p); }
inline int brightness(uint32_t p) { return red(p) + green(p) + blue(p); }

}  // namespace testsupport
