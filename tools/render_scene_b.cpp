// Renders one frame of the scene "Executive Toy", "Divevaz Odazodi" or
// "Cliche" at a given scene time into a PNG file, headless (SDL's dummy
// video driver), for looking at camera paths without running the show.
//
//   render_scene_b exectoy|rainbow|nospheres <scene ms> <out.png> [width height]
//                  [eye x y z look-at x y z]
// The optional eye and look-at point replace the camera of the scene's path,
// for trying shots before they go into the path generator.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "lib/camera_keys.h"
#include "lib/scene_frame.h"
#include "scenes/scene_exectoy.h"
#include "scenes/scene_nospheres.h"
#include "scenes/scene_rainbow.h"

namespace {

// The scene with its camera optionally replaced after animate.
template <class Scene>
class Posed : public Scene {
public:
    void animate(int timeMs) override {
        Scene::animate(timeMs);
        if (!posed) return;
        this->camera.setPosition(eye);
        this->camera.setOrientation(camkeys::lookAt(eye, target));
    }
    bool posed = false;
    Vector3 eye = {0.0f, 0.0f, 0.0f};
    Vector3 target = {0.0f, 0.0f, 1.0f};
};

template <class Scene>
std::unique_ptr<ORV_scene> makePosed(bool posed, const Vector3& eye, const Vector3& target) {
    auto scene = std::make_unique<Posed<Scene>>();
    scene->posed = posed;
    scene->eye = eye;
    scene->target = target;
    return scene;
}

std::unique_ptr<ORV_scene> makeScene(const char* name, bool posed, const Vector3& eye, const Vector3& target) {
    if (std::strcmp(name, "exectoy") == 0) return makePosed<sceneExectoy>(posed, eye, target);
    if (std::strcmp(name, "rainbow") == 0) return makePosed<sceneRainbow>(posed, eye, target);
    if (std::strcmp(name, "nospheres") == 0) return makePosed<sceneNoSpheres>(posed, eye, target);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6 && argc != 12) {
        std::fprintf(stderr, "usage: %s exectoy|rainbow|nospheres <scene ms> <out.png> [width height]\n", argv[0]);
        return 2;
    }
    const int timeMs = std::atoi(argv[2]);
    const int width = argc >= 6 ? std::atoi(argv[4]) : 640;
    const int height = argc >= 6 ? std::atoi(argv[5]) : 480;
    const bool posed = argc == 12;
    Vector3 eye = {0.0f, 0.0f, 0.0f}, target = {0.0f, 0.0f, 1.0f};
    if (posed) {
        eye = {std::strtof(argv[6], nullptr), std::strtof(argv[7], nullptr), std::strtof(argv[8], nullptr)};
        target = {std::strtof(argv[9], nullptr), std::strtof(argv[10], nullptr), std::strtof(argv[11], nullptr)};
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);

    std::unique_ptr<ORV_scene> scene = makeScene(argv[1], posed, eye, target);
    if (scene == nullptr) {
        std::fprintf(stderr, "unknown scene %s\n", argv[1]);
        return 2;
    }
    return sceneframe::renderToPng(std::move(scene), argv[1], width, height, timeMs, argv[3]);
}
