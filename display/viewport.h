// The output surface interface: pixel output, the renderer's block fills,
// image blits for flares, fades, texture registration, event polling and
// text. Also gives the block renderer its eye-ray directions and sample cache.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "geometry/cameraview.h"
#include "tracer/samplecache.h"
#include "core/vecmath.h"

class ORV_textureBitmap;

// Global key tables indexed by Windows virtual-key codes (0..255).
extern uint8_t keyDown[256];    // 1 while the key is held
extern int keyPressCount[256];  // presses not yet consumed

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
    virtual ~ORV_viewportBase();

    // Stores the settings and sizes the eye-ray tables and the sample cache; called once by the run loop.
    virtual void configure(int width, int height, float viewScale, int bitsPerPixel, bool fullScreen);
    // Starts the window system and sets the video mode; false on failure.
    virtual bool open() = 0;
    // Stores a packed value at (x, y); no clipping.
    virtual void putPixelValue(int x, int y, uint32_t value) = 0;
    // putPixelValue of toPixelValue(c); the renderer's single-pixel leaves.
    virtual void putPixel(int x, int y, const ColorRGB& c) = 0;
    // putPixel with the channels given one by one.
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
    // Called by the scene before and after the block walk; nothing to do on SDL.
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Tells the viewport about a scene's texture (true); null is accepted, nothing is kept.
    virtual bool registerTexture(ORV_textureBitmap* texture) = 0;
    // Called by scene destructors; nothing is kept, so nothing to forget.
    virtual void unregisterTexture(ORV_textureBitmap* texture) = 0;
    // Drains window-system events into the key tables; Escape release posts quit.
    virtual void pollEvents() = 0;
    // Fills the (size - 1)^2 pixels of a block from its four corner samples
    // (size = grid points per side): a gradient of their colours, or, for a
    // textured hit, interpolated light and (u, v) with the texture resampled per
    // pixel; with showSamples only a white dot at (x, y). Called by the block renderer.
    virtual void drawSampleBlock(int x, int y, int size, const PixelSample* topLeft, const PixelSample* topRight,
                                 const PixelSample* bottomRight, const PixelSample* bottomLeft) = 0;
    // Bilinear fill of (w - 1) x (h - 1) pixels between four corner colours, steps 1/w and 1/h.
    virtual void fillGradientRect(int x, int y, int w, int h, const ColorRGB* topLeft, const ColorRGB* topRight,
                                  const ColorRGB* bottomRight, const ColorRGB* bottomLeft) = 0;
    // The square form of fillGradientRect, step taken from the reciprocal table.
    virtual void fillGradientBlock(int x, int y, int size, const ColorRGB* topLeft, const ColorRGB* topRight,
                                   const ColorRGB* bottomRight, const ColorRGB* bottomLeft) = 0;
    // Scaled, tinted, clipped image blit (replace or add, see setBlendMode).
    virtual void drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) = 0;
    // 0 replace, 1 add; the flare pass sets 1 before its blits and 0 after.
    virtual void setBlendMode(int mode) = 0;
    // Darkens the whole screen by factor 0..1 in 16.16 fixed point.
    virtual void fade(float factor) = 0;
    // Unused slots, kept for the order of the interface.
    virtual void reservedA(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
    virtual void reservedB(uint32_t a) = 0;
    // Sample view of the block renderer on or off (scene renderFrame).
    virtual void setShowSamples(bool show);
    // Loads a font into a free slot 0..9; -1 on failure.
    virtual int createFont(const char* path, int size, uint32_t a, uint32_t b, uint32_t c) = 0;
    // Destroys the font in the slot; an empty slot is left alone.
    virtual void deleteFont(int slot) = 0;
    // Draws text with its pen starting at x and its line box top at y, alpha 0..1.
    virtual void drawText(int x, int y, int slot, const char* text, ColorRGB color, float alpha) = 0;
    // drawText horizontally centred on the screen.
    virtual void drawTextCentered(int y, int slot, const char* text, ColorRGB color, float alpha) = 0;
    // Sum of the glyph advances of text in pixels.
    virtual int textWidth(int slot, const char* text) = 0;

    int width = 0;                         // screen width in pixels
    int height = 0;                        // screen height in pixels
    float viewScale = 0.0f;                // vertical extent of the view plane at distance 1
    int bitsPerPixel = 0;                  // colour depth asked of the video mode
    bool fullScreen = false;               // full screen instead of a window
    bool showSamples = false;              // sample view of the block renderer
    CameraView view;                       // eye-ray directions and the projection onto the screen
    SampleCache samples;                   // grid points traced in the current frame
};
