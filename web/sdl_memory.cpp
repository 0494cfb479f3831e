// The part of SDL 1.2 the show's display and sound layers call, for the web
// build: surfaces are plain memory that any thread may draw into (emscripten's
// own SDL keeps them in the main thread's JavaScript), the video mode is a
// surface no window shows (the page presents the pictures itself), there are
// no events (the page sends the keys) and no audio device (the page plays
// the music through Web Audio). Defined here, these take the place of
// emscripten's JavaScript SDL at link time.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex lock;
Uint32 initialised = 0;
SDL_Surface* videoSurface = nullptr;
std::string lastError;
SDL_VideoInfo videoInfo;

void setError(const char* text) {
    std::lock_guard<std::mutex> hold(lock);
    lastError = text;
}

// A 32-bit surface with these masks (0: the 0x00RRGGBB the show draws).
SDL_Surface* makeSurface(Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                         Uint32 amask) {
    if (w <= 0 || h <= 0 || (depth != 32 && depth != 0)) {
        setError("only 32-bit surfaces of positive size");
        return nullptr;
    }
    auto* format = static_cast<SDL_PixelFormat*>(std::calloc(1, sizeof(SDL_PixelFormat)));
    auto* surface = static_cast<SDL_Surface*>(std::calloc(1, sizeof(SDL_Surface)));
    void* pixels = std::calloc(static_cast<size_t>(w) * h, 4);
    if (format == nullptr || surface == nullptr || pixels == nullptr) {
        std::free(format);
        std::free(surface);
        std::free(pixels);
        setError("out of memory");
        return nullptr;
    }
    format->BitsPerPixel = 32;
    format->BytesPerPixel = 4;
    format->Rmask = rmask != 0 ? rmask : 0x00FF0000u;
    format->Gmask = gmask != 0 ? gmask : 0x0000FF00u;
    format->Bmask = bmask != 0 ? bmask : 0x000000FFu;
    format->Amask = amask;
    format->Rshift = 16;
    format->Gshift = 8;
    format->Bshift = 0;
    surface->flags = flags;
    surface->format = format;
    surface->w = w;
    surface->h = h;
    surface->pitch = w * 4;
    surface->pixels = pixels;
    surface->refcount = 1;
    surface->clip_rect.w = w;
    surface->clip_rect.h = h;
    return surface;
}

void freeSurface(SDL_Surface* surface) {
    if (surface == nullptr) return;
    std::free(surface->pixels);
    std::free(surface->format);
    std::free(surface);
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) { return SDL_InitSubSystem(flags); }

int SDL_InitSubSystem(Uint32 flags) {
    if ((flags & SDL_INIT_AUDIO) != 0) {
        setError("no audio device: the page plays the music");
        return -1;
    }
    std::lock_guard<std::mutex> hold(lock);
    initialised |= flags;
    return 0;
}

void SDL_QuitSubSystem(Uint32 flags) {
    std::lock_guard<std::mutex> hold(lock);
    initialised &= ~flags;
    if ((flags & SDL_INIT_VIDEO) != 0 && videoSurface != nullptr) {
        freeSurface(videoSurface);
        videoSurface = nullptr;
    }
}

Uint32 SDL_WasInit(Uint32 flags) {
    std::lock_guard<std::mutex> hold(lock);
    return initialised & flags;
}

void SDL_Quit(void) { SDL_QuitSubSystem(initialised); }

const char* SDL_GetError(void) {
    // One text per thread: the caller may keep it while another thread fails.
    thread_local std::string copy;
    std::lock_guard<std::mutex> hold(lock);
    copy = lastError;
    return copy.c_str();
}

const SDL_VideoInfo* SDL_GetVideoInfo(void) {
    // The display's size is the page's business: 0 says "unknown".
    std::memset(&videoInfo, 0, sizeof videoInfo);
    return &videoInfo;
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    SDL_Surface* surface = makeSurface(flags & ~SDL_FULLSCREEN, width, height, bpp, 0, 0, 0, 0);
    if (surface == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (videoSurface != nullptr) freeSurface(videoSurface);
    videoSurface = surface;
    return surface;
}

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask,
                                  Uint32 Bmask, Uint32 Amask) {
    return makeSurface(flags, width, height, depth, Rmask, Gmask, Bmask, Amask);
}

void SDL_FreeSurface(SDL_Surface* surface) {
    if (surface != nullptr && surface != videoSurface) freeSurface(surface);
}

int SDL_LockSurface(SDL_Surface* surface) { return surface != nullptr ? 0 : -1; }

void SDL_UnlockSurface(SDL_Surface*) {}

int SDL_FillRect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 color) {
    if (surface == nullptr) return -1;
    int x0 = 0, y0 = 0, x1 = surface->w, y1 = surface->h;
    if (rect != nullptr) {
        x0 = rect->x < 0 ? 0 : rect->x;
        y0 = rect->y < 0 ? 0 : rect->y;
        x1 = rect->x + rect->w < x1 ? rect->x + rect->w : x1;
        y1 = rect->y + rect->h < y1 ? rect->y + rect->h : y1;
    }
    for (int y = y0; y < y1; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = x0; x < x1; ++x) row[x] = color;
    }
    return 0;
}

int SDL_Flip(SDL_Surface*) { return 0; }

void SDL_WM_SetCaption(const char*, const char*) {}

int SDL_ShowCursor(int) { return 0; }

void SDL_PumpEvents(void) {}

int SDL_PollEvent(SDL_Event*) { return 0; }

int SDL_PeepEvents(SDL_Event*, int, SDL_eventaction, Uint32, Uint32) { return 0; }

Uint32 SDL_GetTicks(void) { return static_cast<Uint32>(emscripten_get_now()); }

int SDL_OpenAudio(SDL_AudioSpec*, SDL_AudioSpec*) {
    setError("no audio device: the page plays the music");
    return -1;
}

void SDL_PauseAudio(int) {}
void SDL_LockAudio(void) {}
void SDL_UnlockAudio(void) {}
void SDL_CloseAudio(void) {}

}  // extern "C"
