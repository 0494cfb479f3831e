/*
 * Keeps a posted quit in quitPosted, which peekMessage reports ahead of any SDL event; a waiting
 * SDL event is only peeked and left queued, so the viewport's own polling drains it and
 * dispatchMessage has nothing to do.
 */
#include "platform/messages.h"

#include <SDL.h>

namespace {
bool quitPosted = false;
}

bool peekMessage(PlatformMessage& message) {
    if (quitPosted) {
        quitPosted = false;
        message = PlatformMessage::Quit;
        return true;
    }
    // Only look at the queue when SDL's video (and with it the event queue) runs.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_PumpEvents();
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) {
        message = PlatformMessage::WindowEvent;
        return true;
    }
    return false;
}

void dispatchMessage(PlatformMessage message) { (void)message; }

void postQuitMessage() { quitPosted = true; }

void clearQuitMessage() { quitPosted = false; }

uint32_t tickCount() { return SDL_GetTicks(); }

void hideCursor() { SDL_ShowCursor(SDL_DISABLE); }
