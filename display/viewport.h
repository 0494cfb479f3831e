// The output surface interface: pixel output, the renderer's block fills,
// image blits for flares, fades, texture registration, event polling and
// text. Also owns the per-grid-point tables of the block renderer.
#pragma once

#include <cstdint>
#include <cstring>

#include "raytracer/vecmath.h"

class ORV_textureBitmap;

// Global key tables indexed by Windows virtual-key codes (0..255).
extern uint8_t keyDown[256];     // 1 while the key is held
extern int keyPressCount[256];   // presses not yet consumed

// One channel 0..1 as a byte: values >= 1 give 255, others k * 255 rounded to
// nearest, ties to even. Negative values (and NaN) give 0.
inline uint32_t toChannelByte(float k) {
    constexpr float CHANNEL_SCALE = 255.0f;
    // Adding 1.5 * 2^23 leaves the rounded integer in the low mantissa bits,
    // rounded by the FPU's ties-to-even rule.
    constexpr float ROUNDING_MAGIC = 12582912.0f;
    if (k >= 1.0f) return 255u;
    if (!(k > 0.0f)) return 0u;
    const float shifted = k * CHANNEL_SCALE + ROUNDING_MAGIC;
    uint32_t bits;
    std::memcpy(&bits, &shifted, sizeof(bits));
    return bits & 0xFFu;
}

// Packs a colour as 0x00RRGGBB (blue in the lowest byte), see toChannelByte.
inline uint32_t toPixelValue(const ColorRGB& c) {
    return (toChannelByte(c.r) << 16) | (toChannelByte(c.g) << 8) | toChannelByte(c.b);
}

class ORV_viewportBase {
public:
    ORV_viewportBase();
    // Releases the three grid tables.
    virtual ~ORV_viewportBase();

    // Stores the settings and allocates the grid tables; called once by the run loop.
    virtual void configure(int width, int height, float viewScale, int bitsPerPixel, bool fullScreen);
    // Starts the window system and sets the video mode; false on failure.
    virtual bool open() = 0;
    // Stores a packed value at (x, y); no clipping.
    virtual void putPixelValue(int x, int y, uint32_t value) = 0;
    virtual void putPixel(int x, int y, const ColorRGB& c) = 0;
    virtual void putPixelRGB(int x, int y, float r, float g, float b) = 0;
    // Fills the whole screen.
    virtual void clear(const ColorRGB& c) = 0;
    // Pixel memory may be written only between lock and unlock.
    virtual int lock() = 0;
    virtual void unlock() = 0;
    // Shows the frame.
    virtual void flip() = 0;
    // Shuts the window system down if open.
    virtual void close() = 0;
    // Called by the scene around the block walk.
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Textures drawn by the viewport; null is accepted.
    virtual bool registerTexture(ORV_textureBitmap* texture) = 0;
    virtual void unregisterTexture(ORV_textureBitmap* texture) = 0;
    // Drains window-system events into the key tables; Escape release posts quit.
    virtual void pollEvents() = 0;
    // Fills a size x size block from four corner samples (block renderer).
    virtual void drawSampleBlock(int x, int y, int size, const PixelSample* topLeft, const PixelSample* topRight,
                                 const PixelSample* bottomRight, const PixelSample* bottomLeft) = 0;
    virtual void fillGradientRect(int x, int y, int w, int h, const ColorRGB* topLeft, const ColorRGB* topRight,
                                  const ColorRGB* bottomRight, const ColorRGB* bottomLeft) = 0;
    virtual void fillGradientBlock(int x, int y, int size, const ColorRGB* topLeft, const ColorRGB* topRight,
                                   const ColorRGB* bottomRight, const ColorRGB* bottomLeft) = 0;
    // Scaled, tinted, clipped image blit (replace or add, see setBlendMode).
    virtual void drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) = 0;
    virtual void setBlendMode(int mode) = 0;
    // Darkens the whole screen by factor 0..1 in 16.16 fixed point.
    virtual void fade(float factor) = 0;
    virtual void reservedA(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
    virtual void reservedB(uint32_t a) = 0;
    virtual void setShowSamples(bool show);
    // Loads a font into a free slot 0..9; -1 on failure.
    virtual int createFont(const char* path, int size, uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual void deleteFont(int slot) = 0;
    virtual void drawText(int x, int y, int slot, const char* text, ColorRGB color, float alpha) = 0;
    virtual void drawTextCentered(int y, int slot, const char* text, ColorRGB color, float alpha) = 0;
    virtual int textWidth(int slot, const char* text) = 0;

    int width = 0;
    int height = 0;
    float viewScale = 0.0f;
    int bitsPerPixel = 0;
    bool fullScreen = false;
    bool showSamples = false;
    int* gridStamp = nullptr;            // frame that traced each grid point; 0 = none
    Vector3* rayDirection = nullptr;     // camera-space primary direction per grid point
    PixelSample* gridSample = nullptr;   // traced sample per grid point
};
