// Renders one frame of the intro backdrop, the lollipop or the glass bird
// scene at a given scene time into a PNG, headless, the way the run loop sets
// the scenes up (block size 4, flares on, view scale 0.8). For looking at
// camera paths while authoring them; run from the directory that holds data/.
//
//   SDL_VIDEODRIVER=dummy preview_scenes_a <intro|lollipop|bird> <scene ms> <out.png> [WxH]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "lib/scene_frame.h"
#include "scenes/scene_lollypop.h"
#include "scenes/scene_manyspheres.h"
#include "scenes/scene_refractsphere.h"

namespace {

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

    std::unique_ptr<ORV_scene> scene = makeScene(argv[1]);
    if (scene == nullptr) return 2;
    return sceneframe::renderToPng(std::move(scene), argv[1], width, height, timeMs, argv[3]);
}
