// A screen for tests of the ray-tracing core and the scenes, made of engine
// parts alone: a pixel buffer with a block renderer of its size that draws
// there, a record of the textures registered with it, and the channels of
// its packed pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tracer/picture.h"
#include "tracer/renderer.h"
#include "tracer/scene.h"
#include "tracer/sceneframe.h"
#include "tracer/textureregistry.h"

namespace testsupport {

class RecordingScreen : public ORV_textureRegistry {
public:
    RecordingScreen(int w, int h, float scale = 0.8f, float horizontalSpan = 1.0f) : width(w), height(h) {
        pixels.assign(static_cast<size_t>(w) * h, 0u);
        renderer.configure(w, h, scale, horizontalSpan);
    }
    RecordingScreen(const RecordingScreen&) = delete;
    RecordingScreen& operator=(const RecordingScreen&) = delete;

    // The scene registers its textures here, as the run loop sets it up.
    void attach(ORV_scene& scene) { scene.setViewport(this); }
    // Frames drawn by the renderer into the pixels (every pixel traced with
    // referenceMode; supersample rays per pixel side for offline pictures).
    FrameTarget target(bool referenceMode = false, int supersample = 0) {
        return FrameTarget{&renderer, picture(), referenceMode, supersample};
    }
    Picture picture() {
        Picture p;
        p.pixels = pixels.data();
        p.width = width;
        p.height = height;
        p.pitch = width * static_cast<int>(sizeof(uint32_t));
        return p;
    }
    void clear(const ColorRGB& c) { pixels.assign(pixels.size(), toPixelValue(c)); }
    bool registerTexture(ORV_textureBitmap* t) override {
        registered.push_back(t);
        return true;
    }
    void unregisterTexture(ORV_textureBitmap* t) override { unregistered.push_back(t); }

    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int width, height;
    std::vector<uint32_t> pixels;  // the picture, row after row
    std::vector<ORV_textureBitmap*> registered;
    std::vector<ORV_textureBitmap*> unregistered;
    ORV_blockRenderer renderer;  // draws into pixels
};

// The channels of a packed pixel, and their sum.
inline uint8_t red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
inline uint8_t green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
inline uint8_t blue(uint32_t p) { return static_cast<uint8_t>(p); }
inline int brightness(uint32_t p) { return red(p) + green(p) + blue(p); }

}  // namespace testsupport
