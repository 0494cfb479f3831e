// A viewport for tests of the ray-tracing core and the scenes: it keeps the
// picture drawn into it, with a block renderer of its size that draws there,
// records the textures registered with it, and reads the channels of its
// packed pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/null_viewport.h"
#include "tracer/renderer.h"
#include "tracer/scene.h"

namespace testsupport {

// Keeps a pixel buffer painted by pixel writes and by its renderer, and
// records the image blits, blend modes and the textures registered and
// unregistered, each in order.
class PixelRecordingViewport : public NullViewport {
public:
    struct Image {
        int x, y, w, h;
        const ORV_textureBitmap* image;
        ColorRGB tint;
    };

    PixelRecordingViewport(int w, int h, float scale = 0.8f) {
        configure(w, h, scale, 32, false);
        pixels.assign(static_cast<size_t>(w) * h, 0u);
        written.assign(static_cast<size_t>(w) * h, 0);
        renderer.configure(w, h, scale);
        renderer.setPicture(picture());
    }
    PixelRecordingViewport(const PixelRecordingViewport&) = delete;
    PixelRecordingViewport& operator=(const PixelRecordingViewport&) = delete;

    // The scene registers its textures here and draws through the renderer
    // into the pixels, as the run loop sets it up.
    void attach(ORV_scene& scene) {
        scene.setViewport(this);
        scene.renderer = &renderer;
    }
    Picture picture() override {
        Picture p;
        p.pixels = pixels.data();
        p.width = width;
        p.height = height;
        p.pitch = width * static_cast<int>(sizeof(uint32_t));
        return p;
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
    bool registerTexture(ORV_textureBitmap* t) override {
        registered.push_back(t);
        return true;
    }
    void unregisterTexture(ORV_textureBitmap* t) override { unregistered.push_back(t); }
    void drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) override {
        images.push_back({x, y, w, h, image, *tint});
    }
    void setBlendMode(int mode) override { blendModes.push_back(mode); }

    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    std::vector<uint32_t> pixels;
    std::vector<int> written;  // writes per pixel through putPixel
    std::vector<Image> images;
    std::vector<int> blendModes;
    std::vector<ORV_textureBitmap*> registered;
    std::vector<ORV_textureBitmap*> unregistered;
    int pixelWrites = 0;
    ORV_blockRenderer renderer;  // draws into pixels
};

// The channels of a packed pixel, and their sum.
inline uint8_t red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
inline uint8_t green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
inline uint8_t blue(uint32_t p) { return static_cast<uint8_t>(p); }
inline int brightness(uint32_t p) { return red(p) + green(p) + blue(p); }

}  // namespace testsupport
