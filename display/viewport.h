// The output surface interface: the window or full-screen mode, the
// picture the renderer draws a frame into, pixel output, image blits, fades,
// texture registration, event polling and text. The renderer's block fills,
// eye rays and sample cache are its own (tracer/renderer.h).
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "display/keycodes.h"
#include "tracer/picture.h"
#include "tracer/textureregistry.h"

class ORV_textureBitmap;

class ORV_viewportBase : public ORV_textureRegistry {
public:
    ORV_viewportBase();
    virtual ~ORV_viewportBase();

    // Stores the settings; called once by the run loop.
    virtual void configure(int width, int height, float viewScale, int bitsPerPixel, bool fullScreen);
    // Starts the window system and sets the video mode; false on failure.
    virtual bool open() = 0;
    // Stores a packed value at (x, y); no clipping.
    virtual void putPixelValue(int x, int y, uint32_t value) = 0;
    // putPixelValue of toPixelValue(c).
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
    // The frame's pixels, valid between lock and unlock: the renderer draws
    // into it.
    virtual Picture picture() = 0;
    // Tells the viewport about a scene's texture (true); null is accepted, nothing is kept.
    virtual bool registerTexture(ORV_textureBitmap* texture) = 0;
    // Called by scene destructors; nothing is kept, so nothing to forget.
    virtual void unregisterTexture(ORV_textureBitmap* texture) = 0;
    // Drains window-system events into keys; Escape release posts quit.
    virtual void pollEvents() = 0;
    // Scaled, tinted, clipped image blit (replace or add, see setBlendMode).
    virtual void drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) = 0;
    // 0 replace, 1 add.
    virtual void setBlendMode(int mode) = 0;
    // Darkens the whole screen by factor 0..1 in 16.16 fixed point.
    virtual void fade(float factor) = 0;
    // Unused slots, kept for the order of the interface.
    virtual void reservedA(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
    virtual void reservedB(uint32_t a) = 0;
    // Loads a font into a free slot 0..9; -1 on failure.
    virtual int createFont(const char* path, int size, uint32_t a, uint32_t b, uint32_t c) = 0;
    // Destroys the font in the slot; an empty slot is left alone.
    virtual void deleteFont(int slot) = 0;
    // Draws text with its pen starting at x and its line box top at y, alpha 0..1.
    virtual void drawText(int x, int y, int slot, const char* text, ColorRGB color, float alpha) = 0;
    // Draws the text's outline: its glyphs grown by radius pixels, so text
    // drawn over it at the same place gets a rim that reads on any background.
    virtual void drawTextOutline(int x, int y, int slot, const char* text, int radius, ColorRGB color, float alpha) = 0;
    // drawText horizontally centred on the screen.
    virtual void drawTextCentered(int y, int slot, const char* text, ColorRGB color, float alpha) = 0;
    // Sum of the glyph advances of text in pixels.
    virtual int textWidth(int slot, const char* text) = 0;

    int width = 0;            // screen width in pixels
    int height = 0;           // screen height in pixels
    float viewScale = 0.0f;   // vertical extent of the view plane at distance 1 (for the renderer)
    int bitsPerPixel = 0;     // colour depth asked of the video mode
    bool fullScreen = false;  // full screen instead of a window
    KeyTables keys;           // filled by pollEvents, zero after construction
};
