// Renders one frame of a scene of the show at a given scene time into a PNG,
// headless (SDL's dummy video driver unless the environment chose another),
// set up the way the run loop sets the scenes up (view scale 0.8, block size
// 4, flares on). For looking at camera paths without running the show; run
// it from the directory that holds data/.
//
//   render_scene <scene> <scene ms> <out.png> [WxH]
//
// Scenes are named by the keys of the show table; the usage line lists them
// with their lengths.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "display/viewport_sdl.h"
#include "output/pngwriter.h"
#include "show/settings.h"
#include "show/show_table.h"
#include "tracer/renderer.h"
#include "tracer/renderpool.h"
#include "tracer/scene.h"
#include "tracer/sceneframe.h"

namespace {

constexpr int BITS_PER_PIXEL = 32;
constexpr int BLOCK_SIZE = 4;
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;
constexpr int EXIT_FAILED = 1;  // no viewport or no file
constexpr int EXIT_USAGE = 2;

void printUsage(const char* program) {
    std::fprintf(stderr, "usage: %s <scene> <scene ms> <out.png> [WxH]   (default %dx%d)\nscenes:", program,
                 DEFAULT_WIDTH, DEFAULT_HEIGHT);
    const char* separator = " ";
    for (const ShowScene& s : SHOW_SCENES) {
        std::fprintf(stderr, "%s%s (0..%d ms)", separator, s.key, s.end - s.start);
        separator = ", ";
    }
    std::fprintf(stderr, "\n");
}

// A whole decimal number, nothing after it.
bool parseInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
}

// "WxH" with both sides positive.
bool parseSize(const char* text, int& width, int& height) {
    char tail = '\0';
    return std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width > 0 && height > 0;
}

// Builds the scene into a new width x height viewport, renders scene time
// timeMs into path and prints the render time and the camera position under
// the label. The scene is destroyed before the viewport closes. Returns the
// exit code: 0 written, EXIT_FAILED otherwise.
int renderToPng(std::unique_ptr<ORV_scene> scene, const char* label, int width, int height, int timeMs,
                const char* path) {
    ORV_viewportSDL viewport;
    viewport.configure(width, height, VIEW_SCALE, BITS_PER_PIXEL, false);
    if (!viewport.open()) {
        std::fprintf(stderr, "cannot open the viewport: %s\n", SDL_GetError());
        return EXIT_FAILED;
    }
    // One tracing thread per processor, as the show has by default.
    RenderPool pool(onlineProcessors());
    ORV_blockRenderer renderer(&pool);
    renderer.configure(width, height, VIEW_SCALE, horizontalViewSpan({width, height}));
    scene->setViewport(&viewport);
    scene->blockSize = BLOCK_SIZE;
    scene->flaresEnabled = true;
    scene->build();

    // One frame as the run loop draws it: cleared screen, no samples kept.
    viewport.lock();
    viewport.clear({0.0f, 0.0f, 0.0f});
    const Uint32 start = SDL_GetTicks();
    renderFrame(*scene, timeMs, FrameTarget{&renderer, viewport.picture()});
    const Uint32 spent = SDL_GetTicks() - start;
    const bool written =
        writePng(path, static_cast<const uint32_t*>(viewport.screen->pixels), width, height, viewport.screen->pitch);
    viewport.unlock();
    if (!written) std::fprintf(stderr, "cannot write %s\n", path);
    std::printf("%s at %d ms: %u ms to render; camera (%.2f, %.2f, %.2f)\n", label, timeMs, spent,
                scene->camera.position.x, scene->camera.position.y, scene->camera.position.z);
    scene.reset();
    viewport.close();
    return written ? 0 : EXIT_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        printUsage(argv[0]);
        return EXIT_USAGE;
    }
    const int index = findShowScene(argv[1]);
    if (index < 0) {
        std::fprintf(stderr, "unknown scene %s\n", argv[1]);
        printUsage(argv[0]);
        return EXIT_USAGE;
    }
    int timeMs = 0;
    if (!parseInt(argv[2], timeMs)) {
        std::fprintf(stderr, "scene time %s is not a whole number of milliseconds\n", argv[2]);
        return EXIT_USAGE;
    }
    int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    if (argc == 5 && !parseSize(argv[4], width, height)) {
        std::fprintf(stderr, "size %s is not WxH\n", argv[4]);
        return EXIT_USAGE;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return renderToPng(makeShowScene(index), SHOW_SCENES[index].key, width, height, timeMs, argv[3]);
}
