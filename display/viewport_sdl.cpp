// ORV_viewportSDL, window part: set-up, the video mode, pixels, fades and the
// translation of SDL key events into the key tables.
#include "display/viewport_sdl.h"

#include <SDL.h>

#include "display/keycodes.h"
#include "platform/messages.h"

namespace {

constexpr const char* WINDOW_CAPTION = "Orvanel II";
constexpr float FIXED_ONE = 65535.0f;  // 16.16 fixed point of the fade factor

constexpr int LOWER_TO_UPPER = 32;  // 'a' - 'A': a letter's virtual-key code is its capital

}  // namespace

ORV_viewportSDL::ORV_viewportSDL() {
    reciprocal[0] = 0.0f;
    for (int n = 1; n < RECIPROCAL_ENTRIES; ++n) reciprocal[n] = 1.0f / static_cast<float>(n);
}

ORV_viewportSDL::~ORV_viewportSDL() {
    for (int slot = 0; slot < FONT_SLOTS; ++slot) deleteFont(slot);
    if (isOpen) SDL_Quit();
}

bool ORV_viewportSDL::open() {
    // Video subsystem, then a software video mode of the configured size.
    if (SDL_Init(SDL_INIT_VIDEO) == -1) return false;
    screen = SDL_SetVideoMode(width, height, bitsPerPixel, fullScreen ? SDL_FULLSCREEN : 0);
    SDL_WM_SetCaption(WINDOW_CAPTION, nullptr);
    if (screen == nullptr) {
        // Leave the video subsystem as it was found (the sound system may still run).
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    isOpen = true;
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

uint32_t* ORV_viewportSDL::row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
}

void ORV_viewportSDL::putPixelValue(int x, int y, uint32_t value) { row(y)[x] = value; }

void ORV_viewportSDL::putPixel(int x, int y, const ColorRGB& c) { putPixelValue(x, y, toPixelValue(c)); }

void ORV_viewportSDL::putPixelRGB(int x, int y, float r, float g, float b) { putPixel(x, y, ColorRGB{r, g, b}); }

void ORV_viewportSDL::clear(const ColorRGB& c) { SDL_FillRect(screen, nullptr, toPixelValue(c)); }

int ORV_viewportSDL::lock() { return SDL_LockSurface(screen); }

void ORV_viewportSDL::unlock() { SDL_UnlockSurface(screen); }

void ORV_viewportSDL::flip() { SDL_Flip(screen); }

void ORV_viewportSDL::close() {
    if (!isOpen) return;
    SDL_Quit();
    isOpen = false;
    screen = nullptr;
}

void ORV_viewportSDL::beginFrame() {}

void ORV_viewportSDL::endFrame() {}

void ORV_viewportSDL::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Only key presses and releases count; the window's quit request is dropped too.
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) continue;
        const bool down = event.type == SDL_KEYDOWN;
        int code = event.key.keysym.sym;
        switch (code) {
            case SDLK_UP:
                keyDown[KEY_UP] = down;
                break;
            case SDLK_DOWN:
                keyDown[KEY_DOWN] = down;
                break;
            case SDLK_RIGHT:
                keyDown[KEY_RIGHT] = down;
                break;
            case SDLK_LEFT:
                keyDown[KEY_LEFT] = down;
                break;
            case SDLK_F1:
                if (down) keyPressCount[KEY_F1] += 1;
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
                    keyDown[k] = down;
                    if (down) keyPressCount[k] += 1;
                }
                break;
        }
    }
}

void ORV_viewportSDL::fade(float factor) {
    // Every channel scaled by factor in 16.16 fixed point; the top byte becomes 0.
    const uint32_t f = static_cast<uint32_t>(static_cast<int>(factor * FIXED_ONE));
    for (int y = 0; y < height; ++y) {
        uint32_t* p = row(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = p[x];
            const uint32_t r = (((v >> 16) & 0xFFu) * f) >> 16;
            const uint32_t g = (((v >> 8) & 0xFFu) * f) >> 16;
            const uint32_t b = ((v & 0xFFu) * f) >> 16;
            p[x] = (r << 16) | (g << 8) | b;
        }
    }
}

void ORV_viewportSDL::reservedA(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

void ORV_viewportSDL::reservedB(uint32_t) {}
