// Counts the speckle on Redud Izud's glass bird: pixels inside the bird that
// are brighter or darker than all four of their neighbours by more than a
// few levels, the grain that transmitted rays re-hitting their own surface
// leave behind. Renders the scene the way the run loop does (view scale 0.8,
// block size 4) at a series of show times and prints, per frame,
// how many pixels the bird covers and how many of them are such dots, in the
// picture as shown (adaptive blocks) and with every pixel traced. Lens
// flares are left out: their thin rays drawn over the bird are not grain of
// the glass. Run it from the directory that holds data/.
//
//   measure_speckle [FROM_MS TO_MS STEP_MS [WxH [DIR]]]   (show time; default 100000 106000 500 640x480)
//
// With DIR it also writes each shown frame to DIR/speckle_<ms>.png and the
// same frame with the counted dots in magenta to DIR/speckle_<ms>_dots.png.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/viewport_sdl.h"
#include "geometry/csgunion.h"
#include "output/pngwriter.h"
#include "scenes/scene_refractsphere.h"
#include "show/show_table.h"
#include "tracer/renderer.h"
#include "tracer/scene.h"
#include "tracer/sceneframe.h"
#include "tracer/shading.h"

namespace {

constexpr float VIEW_SCALE = 0.8f;
constexpr int BITS_PER_PIXEL = 32;
constexpr int BLOCK_SIZE = 4;
constexpr int DEFAULT_FROM_MS = 100000;
constexpr int DEFAULT_TO_MS = 106000;
constexpr int DEFAULT_STEP_MS = 500;
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
// A dot must stand out from every neighbour by more than this many levels of
// luma (0..255): smooth shading and the rounding of gradients stay below it.
constexpr int SPECKLE_STEP = 4;

const char* const SCENE_KEY = "redud-izud";

// Luma of a 0x00RRGGBB pixel in levels 0..255 (Rec. 601 weights, integer).
int luma(uint32_t p) {
    const int r = static_cast<int>((p >> 16) & 0xffu);
    const int g = static_cast<int>((p >> 8) & 0xffu);
    const int b = static_cast<int>(p & 0xffu);
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// One frame drawn the way the run loop draws it (cleared screen, fresh grid
// stamps); returns its pixels row by row, without the pitch.
std::vector<uint32_t> drawFrame(ORV_viewportSDL& viewport, ORV_blockRenderer& renderer, ORV_scene& scene, int sceneMs,
                                bool everyPixel) {
    viewport.lock();
    viewport.clear({0.0f, 0.0f, 0.0f});
    renderFrame(scene, sceneMs, FrameTarget{&renderer, viewport.picture(), everyPixel});
    std::vector<uint32_t> pixels(static_cast<size_t>(viewport.width) * static_cast<size_t>(viewport.height));
    const auto* base = static_cast<const uint8_t*>(viewport.screen->pixels);
    for (int y = 0; y < viewport.height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(viewport.width)],
                    base + static_cast<ptrdiff_t>(y) * viewport.screen->pitch,
                    sizeof(uint32_t) * static_cast<size_t>(viewport.width));
    viewport.unlock();
    return pixels;
}

// Pixels of the bird whose four neighbours show the same part of it (so its
// outlines do not count), and the dots among them: brighter or darker than all
// four neighbours by more than SPECKLE_STEP.
struct Count {
    int inside = 0;
    int dots = 0;

    void add(const Count& other) {
        inside += other.inside;
        dots += other.dots;
    }
};

constexpr uint32_t DOT_MARK = 0x00ff00ffu;  // magenta

// Counts the dots of pixels; marks them in marked when it is given.
Count countSpeckle(const std::vector<uint32_t>& pixels, const std::vector<const ORV_material*>& surface, int width,
                   int height, std::vector<uint32_t>* marked) {
    Count c;
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            const int i = y * width + x;
            const int sides[4] = {i - 1, i + 1, i - width, i + width};
            const ORV_material* m = surface[static_cast<size_t>(i)];
            bool sameSurface = m != nullptr;
            for (int k : sides) sameSurface = sameSurface && surface[static_cast<size_t>(k)] == m;
            if (!sameSurface) continue;
            ++c.inside;
            const int v = luma(pixels[static_cast<size_t>(i)]);
            int lo = 255, hi = 0;
            for (int k : sides) {
                lo = std::min(lo, luma(pixels[static_cast<size_t>(k)]));
                hi = std::max(hi, luma(pixels[static_cast<size_t>(k)]));
            }
            if (v <= hi + SPECKLE_STEP && v >= lo - SPECKLE_STEP) continue;
            ++c.dots;
            if (marked != nullptr) (*marked)[static_cast<size_t>(i)] = DOT_MARK;
        }
    }
    return c;
}

bool parseInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int from = DEFAULT_FROM_MS, to = DEFAULT_TO_MS, step = DEFAULT_STEP_MS;
    int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    char tail = '\0';
    const bool usage =
        (argc != 1 && argc != 4 && argc != 5 && argc != 6) ||
        (argc >= 4 && (!parseInt(argv[1], from) || !parseInt(argv[2], to) || !parseInt(argv[3], step) || step <= 0)) ||
        (argc >= 5 && std::sscanf(argv[4], "%dx%d%c", &width, &height, &tail) != 2);
    const char* pngDir = argc == 6 ? argv[5] : nullptr;
    if (usage) {
        std::fprintf(stderr, "usage: %s [FROM_MS TO_MS STEP_MS [WxH [DIR]]]   (show time; default %d %d %d %dx%d)\n",
                     argv[0], DEFAULT_FROM_MS, DEFAULT_TO_MS, DEFAULT_STEP_MS, DEFAULT_WIDTH, DEFAULT_HEIGHT);
        return EXIT_USAGE;
    }
    const ShowScene& window = SHOW_SCENES[findShowScene(SCENE_KEY)];

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ORV_viewportSDL viewport;
    viewport.configure(width, height, VIEW_SCALE, BITS_PER_PIXEL, false);
    if (!viewport.open()) {
        std::fprintf(stderr, "cannot open the viewport: %s\n", SDL_GetError());
        return EXIT_FAILED;
    }
    ORV_blockRenderer renderer;
    renderer.configure(width, height, VIEW_SCALE);
    {
        sceneRefractSphere scene;
        scene.setViewport(&viewport);
        scene.blockSize = BLOCK_SIZE;
        scene.flaresEnabled = false;
        scene.build();

        std::printf("%8s %8s %8s %8s %8s\n", "show ms", "bird px", "dots", "traced", "per mille");
        Count shownTotal, tracedTotal;
        for (int ms = from; ms <= to; ms += step) {
            const int sceneMs = ms - window.start;
            const std::vector<uint32_t> shown = drawFrame(viewport, renderer, scene, sceneMs, false);

            // Every pixel traced: the picture, and from its samples the surface
            // each pixel of the bird shows (a one-pixel leaf shows its top-right
            // grid point; every part of the bird has its own material).
            const std::vector<uint32_t> traced = drawFrame(viewport, renderer, scene, sceneMs, true);
            // The renderer keeps only a few rows of samples, so the grid points
            // are traced once more here, with the frame's eye and view.
            std::vector<const ORV_material*> surface(shown.size(), nullptr);
            Ray eye;
            scene.camera.getEyePosition(eye.origin);
            TraceContext context;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    eye.direction = transform(scene.viewMatrix, renderer.view().rayDirectionAt(x + 1, y));
                    const PixelSample g = tracePrimary(scene, context, x + 1, y, eye);
                    if (g.primitive == scene.birdBody || g.primitive == scene.birdWings)
                        surface[static_cast<size_t>(y * width + x)] = g.material;
                }

            std::vector<uint32_t> marked = shown;
            const Count s = countSpeckle(shown, surface, width, height, &marked);
            const Count t = countSpeckle(traced, surface, width, height, nullptr);
            if (pngDir != nullptr) {
                const std::string base = std::string(pngDir) + "/speckle_" + std::to_string(ms);
                const int pitch = width * static_cast<int>(sizeof(uint32_t));
                if (!writePng((base + ".png").c_str(), shown.data(), width, height, pitch) ||
                    !writePng((base + "_dots.png").c_str(), marked.data(), width, height, pitch))
                    std::fprintf(stderr, "cannot write %s*.png\n", base.c_str());
            }
            shownTotal.add(s);
            tracedTotal.add(t);
            std::printf("%8d %8d %8d %8d %8.1f\n", ms, s.inside, s.dots, t.dots,
                        s.inside > 0 ? 1000.0 * s.dots / s.inside : 0.0);
        }
        std::printf("%8s %8d %8d %8d %8.1f\n", "all", shownTotal.inside, shownTotal.dots, tracedTotal.dots,
                    shownTotal.inside > 0 ? 1000.0 * shownTotal.dots / shownTotal.inside : 0.0);
    }
    viewport.close();
    return 0;
}
