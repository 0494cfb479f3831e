// The viewport on SDL 1.2: a 32-bit software surface in a window or full
// screen, SDL key events mapped into the key tables, the picture the
// renderer draws into, image blits and text drawing. Full screen opens at the desktop's size when that
// is larger and shows the picture scaled up between black bars; a window
// may open a whole number of times larger.
#pragma once

#include "core/fileerror.h"
#include "display/picture_scaler.h"
#include "display/viewport.h"

struct SDL_Surface;
class CFreetypeFont;
class CGlyphTexture;
class PicturePasses;
class RenderPool;

constexpr int FONT_SLOTS = 10;

// The desktop's size as SDL's video driver reports it before a video mode
// is set; false when the driver cannot tell (the dummy driver, no display).
// Leaves the video subsystem as it found it.
bool desktopSize(int& width, int& height);

class ORV_viewportSDL : public ORV_viewportBase {
public:
    // Closed, no fonts, blend mode replace.
    ORV_viewportSDL();
    // Shuts SDL down if still open.
    ~ORV_viewportSDL() override;

    bool open() override;
    void putPixelValue(int x, int y, uint32_t value) override;
    void putPixel(int x, int y, const ColorRGB& c) override;
    void putPixelRGB(int x, int y, float r, float g, float b) override;
    void clear(const ColorRGB& c) override;
    int lock() override;
    void unlock() override;
    void flip() override;
    void close() override;
    Picture picture() override;
    bool registerTexture(ORV_textureBitmap* texture) override;
    void unregisterTexture(ORV_textureBitmap* texture) override;
    void pollEvents() override;
    void drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) override;
    void setBlendMode(int mode) override;
    void fade(float factor) override;
    void reservedA(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override;
    void reservedB(uint32_t a) override;
    int createFont(const char* path, int size, uint32_t a, uint32_t b, uint32_t c) override;
    void deleteFont(int slot) override;
    void drawText(int x, int y, int slot, const char* text, ColorRGB color, float alpha) override;
    void drawTextOutline(int x, int y, int slot, const char* text, int radius, ColorRGB color, float alpha) override;
    void drawTextCentered(int y, int slot, const char* text, ColorRGB color, float alpha) override;
    int textWidth(int slot, const char* text) override;
    // Composites one glyph with its pen at x and its line box top at y, clipped to the screen.
    virtual void drawGlyph(int x, int y, const CGlyphTexture* glyph, ColorRGB color, float alpha);

    SDL_Surface* screen = nullptr;          // the picture at width x height: everything draws here
    SDL_Surface* display = nullptr;         // surface of the video mode; screen itself when not scaled
    int windowScale = 1;                    // set before open: a window opens this many times larger
    PictureScaler scaler;                   // screen onto display when they differ
    bool isOpen = false;                    // SDL started by open and not yet shut down
    CFreetypeFont* fonts[FONT_SLOTS] = {};  // font slots, empty until createFont
    FileError fontError;                    // why the last createFont failed or left glyphs out
    int blendMode = 0;                      // drawImage: 0 replace, 1 add
    // When set, clear, fade, drawImage and the glyphs are added to it and drawn
    // when its owner runs it (on its threads), in the order they were asked for.
    PicturePasses* passes = nullptr;
    RenderPool* pool = nullptr;  // the threads flip scales the picture with; null: the calling thread

    // True when the picture is scaled onto a display of another size.
    bool scaled() const { return screen != nullptr && screen != display; }
    // Full screen becomes a window and back (F11, Alt+Enter): full screen at
    // the desktop's size, the window at its last size; the picture keeps its
    // size and is scaled into either. False when no mode could be set (the
    // old one is kept where possible).
    bool toggleFullScreen();
    // The window takes this size (the user dragged its border); the picture
    // is scaled into it. Full screen ignores it.
    bool resizeWindow(int windowWidth, int windowHeight);

    // True when flip waits for the display's refresh: a double-buffered
    // video surface in video memory (SDL's X11 driver never gives one).
    bool flipWaitsForRefresh() const;

private:
    // Size of the video mode: the desktop's in full screen when it is larger
    // than the picture, the picture's times windowScale in a window.
    void displaySize(int& displayWidth, int& displayHeight) const;
    // The off-screen picture when the display is larger; false when it cannot be made.
    bool makePicture();
    // A new video mode of this size, the picture kept off the video surface
    // and scaled onto it; false (the old mode kept where possible) when none is set.
    bool changeMode(int displayWidth, int displayHeight, bool full);

    int desktopWidth = 0, desktopHeight = 0;  // the desktop's size before the first mode; 0 unknown
    int windowWidth = 0, windowHeight = 0;    // the window's last size
    bool ownPicture = false;                  // screen is an off-screen surface of our own
    // Frees the off-screen picture, if any.
    void freePicture();

    // Start of row y of the locked surface.
    uint32_t* row(int y) const;
};
