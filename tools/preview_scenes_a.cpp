// Renders one frame of the intro backdrop, the lollipop or the glass bird
// scene at a given scene time into a PNG, headless, the way the run loop sets
// the scenes up (block size 4, flares on, view scale 0.8). For looking at
// camera paths while authoring them; run from the directory that holds data/.
//
//   SDL_VIDEODRIVER=dummy preview_scenes_a <intro|lollipop|bird> <scene ms> <out.png> [WxH]
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/pngwriter.h"
#include "display/viewport_sdl.h"
#include "scenes/scene_lollypop.h"
#include "scenes/scene_manyspheres.h"
#include "scenes/scene_refractsphere.h"

namespace {

constexpr float VIEW_SCALE = 0.8f;
constexpr int BLOCK_SIZE = 4;

std::unique_ptr<ORV_scene> makeScene(const char* name) {
    if (std::strcmp(name, "intro") == 0) return std::make_unique<sceneManySpheres>();
    if (std::strcmp(name, "lollipop") == 0) return std::make_unique<sceneLollypop>();
    if (std::strcmp(name, "bird") == 0) return std::make_unique<sceneRefractSphere>();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: preview_scenes_a <intro|lollipop|bird> <scene ms> <out.png> [WxH]\n");
        return 2;
    }
    int width = 640, height = 480;
    if (argc > 4 && std::sscanf(argv[4], "%dx%d", &width, &height) != 2) return 2;
    const int timeMs = std::atoi(argv[2]);

    ORV_viewportSDL viewport;
    viewport.configure(width, height, VIEW_SCALE, 32, false);
    if (!viewport.open()) {
        std::fprintf(stderr, "cannot open the viewport: %s\n", SDL_GetError());
        return 1;
    }
    int written = 0;
    {
        std::unique_ptr<ORV_scene> scene = makeScene(argv[1]);
        if (scene == nullptr) return 2;
        scene->setViewport(&viewport);
        scene->blockSize = BLOCK_SIZE;
        scene->flaresEnabled = true;
        scene->build();

        viewport.lock();
        viewport.clear({0.0f, 0.0f, 0.0f});
        const Uint32 start = SDL_GetTicks();
        scene->renderFrame(timeMs);
        const Uint32 spent = SDL_GetTicks() - start;
        written = writePng(argv[3], static_cast<const uint32_t*>(viewport.screen->pixels), width, height,
                           viewport.screen->pitch);
        viewport.unlock();
        std::printf("%s at %d ms: %u ms to render, camera (%.2f, %.2f, %.2f)\n", argv[1], timeMs, spent,
                    scene->camera.position.x, scene->camera.position.y, scene->camera.position.z);
    }
    viewport.close();
    return written ? 0 : 1;
}
