// One frame of a scene rendered headless into a PNG, set up the way the run
// loop sets the scenes up (view scale 0.8, block size 4, flares on): the
// common part of the scene preview tools.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/pngwriter.h"
#include "display/viewport_sdl.h"
#include "raytracer/scene.h"

namespace sceneframe {

constexpr float VIEW_SCALE = 0.8f;
constexpr int BITS_PER_PIXEL = 32;
constexpr int BLOCK_SIZE = 4;

// Builds the scene into a new width x height viewport, renders scene time
// timeMs into path and prints the render time and the camera position under
// the label. The scene is destroyed before the viewport closes. Returns the
// tool's exit code: 0 written, 1 no viewport or no file.
inline int renderToPng(std::unique_ptr<ORV_scene> scene, const char* label, int width, int height, int timeMs,
                       const char* path) {
    ORV_viewportSDL viewport;
    viewport.configure(width, height, VIEW_SCALE, BITS_PER_PIXEL, false);
    if (!viewport.open()) {
        std::fprintf(stderr, "cannot open the viewport: %s\n", SDL_GetError());
        return 1;
    }
    scene->setViewport(&viewport);
    scene->blockSize = BLOCK_SIZE;
    scene->flaresEnabled = true;
    scene->build();

    // One frame as the run loop draws it: cleared screen, fresh grid stamps.
    viewport.lock();
    viewport.clear({0.0f, 0.0f, 0.0f});
    std::memset(viewport.gridStamp, 0, sizeof(int) * static_cast<size_t>(width + 1) * static_cast<size_t>(height + 1));
    const Uint32 start = SDL_GetTicks();
    scene->renderFrame(timeMs);
    const Uint32 spent = SDL_GetTicks() - start;
    const bool written =
        writePng(path, static_cast<const uint32_t*>(viewport.screen->pixels), width, height, viewport.screen->pitch);
    viewport.unlock();
    std::printf("%s at %d ms: %u ms to render; camera (%.2f, %.2f, %.2f)\n", label, timeMs, spent,
                scene->camera.position.x, scene->camera.position.y, scene->camera.position.z);
    scene.reset();
    viewport.close();
    return written ? 0 : 1;
}

}  // namespace sceneframe
