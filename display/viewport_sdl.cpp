// ORV_viewportSDL, window part: set-up, the video mode, pixels, fades and the
// translation of SDL key events into the key tables.
#include "display/viewport_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "display/keycodes.h"
#include "platform/messages.h"
#include "platform/program_icon.h"
#include "tracer/picturepasses.h"

namespace {

constexpr const char* WINDOW_CAPTION = "Orvanel II";
constexpr float FIXED_ONE = 65535.0f;  // 16.16 fixed point of the fade factor

constexpr int LOWER_TO_UPPER = 32;  // 'a' - 'A': a letter's virtual-key code is its capital

// The off-screen picture: 32-bit 0x00RRGGBB like every pixel writer expects.
constexpr int PICTURE_BITS = 32;
constexpr Uint32 RED_MASK = 0x00FF0000u;
constexpr Uint32 GREEN_MASK = 0x0000FF00u;
constexpr Uint32 BLUE_MASK = 0x000000FFu;

constexpr int WINDOW_ICON_SIZE = 32;
constexpr unsigned char ICON_OPAQUE = 128;  // alpha from which an icon pixel is shown

// The program's icon for the window, with a mask of its opaque pixels; SDL
// hands it to the window system when the window is made.
void setWindowIcon() {
    const ProgramIcon icon(WINDOW_ICON_SIZE);
    const int size = icon.size();
    // The icon's RGBA bytes as SDL's masks of a 32-bit pixel.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    constexpr Uint32 R = 0xFF000000u, G = 0x00FF0000u, B = 0x0000FF00u, A = 0x000000FFu;
#else
    constexpr Uint32 R = 0x000000FFu, G = 0x0000FF00u, B = 0x00FF0000u, A = 0xFF000000u;
#endif
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(const_cast<unsigned char*>(icon.pixel(0, 0)), size, size, 32, size * 4, R, G, B, A);
    if (surface == nullptr) return;
    // One bit per pixel, the leftmost in a byte's highest bit, rows padded to bytes.
    const int rowBytes = (size + 7) / 8;
    std::vector<Uint8> mask(static_cast<size_t>(rowBytes) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (icon.pixel(x, y)[3] >= ICON_OPAQUE) mask[y * rowBytes + x / 8] |= 0x80 >> (x % 8);
    SDL_WM_SetIcon(surface, mask.data());
    SDL_FreeSurface(surface);
}

// Every pixel of picture set to value.
void fillPicture(const Picture& picture, uint32_t value) {
    for (int y = 0; y < picture.height; ++y) {
        uint32_t* p = picture.row(y);
        std::fill(p, p + picture.width, value);
    }
}

// Every channel of every pixel scaled by f in 16.16 fixed point; the top byte becomes 0.
void fadePicture(const Picture& picture, uint32_t f) {
    for (int y = 0; y < picture.height; ++y) {
        uint32_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t v = p[x];
            const uint32_t r = (((v >> 16) & 0xFFu) * f) >> 16;
            const uint32_t g = (((v >> 8) & 0xFFu) * f) >> 16;
            const uint32_t b = ((v & 0xFFu) * f) >> 16;
            p[x] = (r << 16) | (g << 8) | b;
        }
    }
}

// The run's own keys (pause, jumps, sound, the key list): held state, and every press counted.
void viewerKey(KeyTables& keys, int key, bool down) {
    keys.keyDown[key] = down;
    if (down) keys.keyPressCount[key] += 1;
}

}  // namespace

bool desktopSize(int& width, int& height) {
    width = height = 0;
    const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) == -1) return false;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr && info->current_w > 0 && info->current_h > 0) {
        width = info->current_w;
        height = info->current_h;
    }
    if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return width > 0;
}

ORV_viewportSDL::ORV_viewportSDL() {}

ORV_viewportSDL::~ORV_viewportSDL() {
    for (int slot = 0; slot < FONT_SLOTS; ++slot) deleteFont(slot);
    if (isOpen) {
        freePicture();
        SDL_Quit();
    }
}

void ORV_viewportSDL::displaySize(int& displayWidth, int& displayHeight) const {
    displayWidth = width;
    displayHeight = height;
    if (!fullScreen) {
        displayWidth *= windowScale;
        displayHeight *= windowScale;
        return;
    }
    // Before the first video mode SDL reports the desktop's size (0 when it
    // cannot know it); a smaller desktop keeps the picture's own mode.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == nullptr || info->current_w <= 0 || info->current_h <= 0) return;
    const ScaleRect fit = fitPicture(width, height, info->current_w, info->current_h);
    if (fit.width <= width || fit.height <= height) return;
    displayWidth = info->current_w;
    displayHeight = info->current_h;
}

bool ORV_viewportSDL::makePicture() {
    if (display->w == width && display->h == height) {
        screen = display;
        return true;
    }
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, PICTURE_BITS, RED_MASK, GREEN_MASK, BLUE_MASK, 0);
    if (screen == nullptr) return false;
    ownPicture = true;
    scaler.configure(width, height, display->w, display->h);
    return true;
}

void ORV_viewportSDL::freePicture() {
    if (ownPicture) SDL_FreeSurface(screen);
    ownPicture = false;
    screen = nullptr;
    display = nullptr;
}

bool ORV_viewportSDL::flipWaitsForRefresh() const {
    constexpr Uint32 SYNCED = SDL_HWSURFACE | SDL_DOUBLEBUF;
    return display != nullptr && (display->flags & SYNCED) == SYNCED;
}

bool ORV_viewportSDL::open() {
    // Video subsystem, with the program's window class (SDL reads it from the
    // environment when it starts the video), then the icon and a software
    // video mode: the picture's size, or larger when the picture is to be
    // scaled up. A window can be resized.
    setenv("SDL_VIDEO_X11_WMCLASS", PROGRAM_WINDOW_CLASS, 1);
    if (SDL_Init(SDL_INIT_VIDEO) == -1) return false;
    setWindowIcon();
    const Uint32 flags = fullScreen ? SDL_FULLSCREEN : SDL_RESIZABLE;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr && info->current_w > 0 && info->current_h > 0) {
        desktopWidth = info->current_w;
        desktopHeight = info->current_h;
    }
    int displayWidth = 0, displayHeight = 0;
    displaySize(displayWidth, displayHeight);
    display = SDL_SetVideoMode(displayWidth, displayHeight, bitsPerPixel, flags);
    if (display == nullptr && (displayWidth != width || displayHeight != height))
        display = SDL_SetVideoMode(width, height, bitsPerPixel, flags);
    SDL_WM_SetCaption(WINDOW_CAPTION, nullptr);
    if (display == nullptr || !makePicture()) {
        // Leave the video subsystem as it was found (the sound system may still run).
        display = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    isOpen = true;
    windowWidth = fullScreen ? width * windowScale : display->w;
    windowHeight = fullScreen ? height * windowScale : display->h;
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

bool ORV_viewportSDL::changeMode(int displayWidth, int displayHeight, bool full) {
    if (!isOpen || displayWidth <= 0 || displayHeight <= 0) return false;
    // The picture moves off the video surface first: a new mode replaces that surface.
    if (!scaled()) {
        SDL_Surface* own =
            SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, PICTURE_BITS, RED_MASK, GREEN_MASK, BLUE_MASK, 0);
        if (own == nullptr) return false;
        if (SDL_LockSurface(display) == 0) {
            for (int y = 0; y < height; ++y)
                std::copy_n(row(y), width,
                            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(own->pixels) + y * own->pitch));
            SDL_UnlockSurface(display);
        }
        screen = own;
        ownPicture = true;
    }
    const int oldWidth = display->w, oldHeight = display->h;
    const bool oldFull = fullScreen;
    SDL_Surface* mode =
        SDL_SetVideoMode(displayWidth, displayHeight, bitsPerPixel, full ? SDL_FULLSCREEN : SDL_RESIZABLE);
    bool changed = mode != nullptr;
    if (!changed) mode = SDL_SetVideoMode(oldWidth, oldHeight, bitsPerPixel, oldFull ? SDL_FULLSCREEN : SDL_RESIZABLE);
    if (mode == nullptr) {
        // No mode at all: nothing is shown (flip leaves it), but the picture stays drawable.
        display = screen;
        return false;
    }
    display = mode;
    if (changed) fullScreen = full;
    scaler.configure(width, height, display->w, display->h);
    if (!fullScreen) {
        windowWidth = display->w;
        windowHeight = display->h;
    }
    return changed;
}

bool ORV_viewportSDL::toggleFullScreen() {
    if (fullScreen) return changeMode(windowWidth, windowHeight, false);
    // The desktop's size where it is known, else the picture's own.
    const int w = desktopWidth > 0 ? desktopWidth : width;
    const int h = desktopHeight > 0 ? desktopHeight : height;
    return changeMode(w, h, true);
}

bool ORV_viewportSDL::resizeWindow(int newWidth, int newHeight) {
    if (fullScreen || (display != nullptr && display->w == newWidth && display->h == newHeight)) return false;
    return changeMode(newWidth, newHeight, false);
}

uint32_t* ORV_viewportSDL::row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
}

void ORV_viewportSDL::putPixelValue(int x, int y, uint32_t value) { row(y)[x] = value; }

void ORV_viewportSDL::putPixel(int x, int y, const ColorRGB& c) { ::putPixel(picture(), x, y, c); }

void ORV_viewportSDL::putPixelRGB(int x, int y, float r, float g, float b) { putPixel(x, y, ColorRGB{r, g, b}); }

void ORV_viewportSDL::clear(const ColorRGB& c) {
    if (passes != nullptr) {
        const uint32_t value = toPixelValue(c);
        passes->add([value](const Picture& band, int) { fillPicture(band, value); });
        return;
    }
    SDL_FillRect(screen, nullptr, toPixelValue(c));
}

int ORV_viewportSDL::lock() { return SDL_LockSurface(screen); }

void ORV_viewportSDL::unlock() { SDL_UnlockSurface(screen); }

void ORV_viewportSDL::flip() {
    if (display == screen && ownPicture) return;  // the video mode was lost
    if (scaled() && SDL_LockSurface(display) == 0) {
        scaler.scale(static_cast<const uint32_t*>(screen->pixels), screen->pitch,
                     static_cast<uint32_t*>(display->pixels), display->pitch, pool);
        SDL_UnlockSurface(display);
    }
    SDL_Flip(display);
}

void ORV_viewportSDL::close() {
    if (!isOpen) return;
    freePicture();
    SDL_Quit();
    isOpen = false;
}

Picture ORV_viewportSDL::picture() {
    Picture p;
    if (screen == nullptr) return p;
    p.pixels = static_cast<uint32_t*>(screen->pixels);
    p.width = width;
    p.height = height;
    p.pitch = screen->pitch;
    return p;
}

bool ORV_viewportSDL::registerTexture(ORV_textureBitmap*) { return true; }

void ORV_viewportSDL::unregisterTexture(ORV_textureBitmap*) {}

void ORV_viewportSDL::setBlendMode(int mode) { blendMode = mode; }

void ORV_viewportSDL::drawImage(int x, int y, int w, int h, const ORV_textureBitmap* image, const ColorRGB* tint) {
    const bool additive = blendMode == 1;
    if (passes != nullptr) {
        const ColorRGB white{1.0f, 1.0f, 1.0f};
        const ColorRGB t = tint != nullptr ? *tint : white;
        passes->add([=](const Picture& band, int top) { ::drawImage(band, x, y - top, w, h, image, &t, additive); });
        return;
    }
    ::drawImage(picture(), x, y, w, h, image, tint, additive);
}

void ORV_viewportSDL::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A window the user resized shows the picture scaled into its new size.
        if (event.type == SDL_VIDEORESIZE) {
            resizeWindow(event.resize.w, event.resize.h);
            continue;
        }
        // Only key presses and releases count; the window's quit request is dropped too.
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) continue;
        const bool down = event.type == SDL_KEYDOWN;
        int code = event.key.keysym.sym;
        // F11 and Alt+Enter switch between full screen and a window.
        if (down && (code == SDLK_F11 ||
                     ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0))) {
            toggleFullScreen();
            continue;
        }
        switch (code) {
            case SDLK_UP:
                keys.keyDown[KEY_UP] = down;
                break;
            case SDLK_DOWN:
                keys.keyDown[KEY_DOWN] = down;
                break;
            case SDLK_RIGHT:
                keys.keyDown[KEY_RIGHT] = down;
                break;
            case SDLK_LEFT:
                keys.keyDown[KEY_LEFT] = down;
                break;
            case SDLK_F1:
                if (down) keys.keyPressCount[KEY_F1] += 1;
                break;
            case SDLK_SPACE:
                viewerKey(keys, KEY_SPACE, down);
                break;
            case SDLK_PAGEUP:
                viewerKey(keys, KEY_PAGE_UP, down);
                break;
            case SDLK_PAGEDOWN:
                viewerKey(keys, KEY_PAGE_DOWN, down);
                break;
            case SDLK_HOME:
                viewerKey(keys, KEY_HOME, down);
                break;
            case SDLK_PLUS:
            case SDLK_EQUALS:
            case SDLK_KP_PLUS:
                viewerKey(keys, KEY_PLUS, down);
                break;
            case SDLK_MINUS:
            case SDLK_KP_MINUS:
                viewerKey(keys, KEY_MINUS, down);
                break;
            case SDLK_QUESTION:
            case SDLK_SLASH:
                viewerKey(keys, KEY_QUESTION, down);
                break;
            case SDLK_ESCAPE:
                // Release ends the show; the remaining events stay queued.
                if (!down) {
                    postQuitMessage();
                    return;
                }
                break;
            default:
                if (code >= SDLK_a && code <= SDLK_z) {
                    // The a/q and z/w swap, then the capital's virtual-key code.
                    if (code == SDLK_a)
                        code = SDLK_q;
                    else if (code == SDLK_q)
                        code = SDLK_a;
                    else if (code == SDLK_z)
                        code = SDLK_w;
                    else if (code == SDLK_w)
                        code = SDLK_z;
                    const int k = code - LOWER_TO_UPPER;
                    keys.keyDown[k] = down;
                    if (down) keys.keyPressCount[k] += 1;
                }
                break;
        }
    }
}

void ORV_viewportSDL::fade(float factor) {
    const uint32_t f = static_cast<uint32_t>(static_cast<int>(factor * FIXED_ONE));
    if (passes != nullptr) {
        passes->add([f](const Picture& band, int) { fadePicture(band, f); });
        return;
    }
    fadePicture(picture(), f);
}

void ORV_viewportSDL::reservedA(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

void ORV_viewportSDL::reservedB(uint32_t) {}
