// A viewport for tests that draws nothing: every operation is empty, open and
// registerTexture succeed, createFont fails and text has no width. Test
// viewports derive from it and override only what they record.
#pragma once

#include "display/viewport.h"

namespace testsupport {

class NullViewport : public ORV_viewportBase {
public:
    bool open() override { return true; }
    void putPixelValue(int, int, uint32_t) override {}
    void putPixel(int, int, const ColorRGB&) override {}
    void putPixelRGB(int, int, float, float, float) override {}
    void clear(const ColorRGB&) override {}
    int lock() override { return 0; }
    void unlock() override {}
    void flip() override {}
    void close() override {}
    Picture picture() override { return Picture(); }
    bool registerTexture(ORV_textureBitmap*) override { return true; }
    void unregisterTexture(ORV_textureBitmap*) override {}
    void pollEvents() override {}
    void drawImage(int, int, int, int, const ORV_textureBitmap*, const ColorRGB*) override {}
    void setBlendMode(int) override {}
    void fade(float) override {}
    void reservedA(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void reservedB(uint32_t) override {}
    int createFont(const char*, int, uint32_t, uint32_t, uint32_t) override { return -1; }
    void deleteFont(int) override {}
    void drawText(int, int, int, const char*, ColorRGB, float) override {}
    void drawTextOutline(int, int, int, const char*, int, ColorRGB, float) override {}
    void drawTextCentered(int, int, const char*, ColorRGB, float) override {}
    int textWidth(int, const char*) override { return 0; }
};

}  // namespace testsupport
