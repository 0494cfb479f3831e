// The camera-path reader: any bytes as a path file, then the path drives the
// camera of a small scene (a sphere, a plane, a light with a flare) that is
// rendered at times taken from the keys and around them.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "surface/texture.h"
#include "tests/support/null_viewport.h"
#include "tracer/camerapath.h"
#include "tracer/light.h"
#include "tracer/renderer.h"
#include "tracer/scene.h"
#include "tracer/sceneframe.h"

namespace {

constexpr int VIEW_WIDTH = 16;
constexpr int VIEW_HEIGHT = 12;

// The camera follows the loaded path.
class PathScene : public ORV_scene {
public:
    void animate(int timeMs) override {
        PathKey key;
        path.evaluate(timeMs, key);
        camera.setOrientation(key.orientation);
        camera.setPosition(key.position);
    }
    CameraPath path;
};

struct World {
    World() {
        viewport.configure(VIEW_WIDTH, VIEW_HEIGHT, 0.8f, 32, false);
        renderer.configure(VIEW_WIDTH, VIEW_HEIGHT, 0.8f);
        pixels.assign(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT, 0u);
        frame.renderer = &renderer;
        frame.picture.pixels = pixels.data();
        frame.picture.width = VIEW_WIDTH;
        frame.picture.height = VIEW_HEIGHT;
        frame.picture.pitch = VIEW_WIDTH * static_cast<int>(sizeof(uint32_t));
        sphere.setRadius(1.0f);
        sphere.position = {0.0f, 0.0f, 5.0f};
        sphere.applyOrientation();
        sphere.material.setReflection(0.5f);
        sphere.material.setSpecular(0.5f);
        plane.position = {0.0f, 2.0f, 0.0f};
        plane.applyOrientation();
        const uint32_t white = 0x00FFFFFFu;
        flare.createFromPixels(1, 1, &white);
    }
    testsupport::NullViewport viewport;
    ORV_blockRenderer renderer;
    std::vector<uint32_t> pixels;  // the renderer's picture
    FrameTarget frame;             // the renderer drawing into it
    ORV_primitiveSphere sphere;
    ORV_primitivePlane plane;
    ORV_textureBitmap flare;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const std::string path = fuzzing::writeInput("path.zdf", data, size);
    const size_t slash = path.rfind('/');

    PathScene scene;
    scene.setViewport(&world.viewport);
    scene.addSphere(&world.sphere);
    scene.addPlane(&world.plane);
    ORV_pointLight* light = new ORV_pointLight();
    light->setPosition({0.0f, -3.0f, 2.0f});
    light->lightColor = {1.0f, 1.0f, 1.0f};
    light->setIntensity(1.0f);
    scene.addLight(light);
    scene.flareTexture = &world.flare;

    if (scene.path.load(path.substr(0, slash).c_str(), path.substr(slash + 1).c_str())) {
        scene.path.computeTangents();
        // The light rides on the first key, so that it may sit on a surface.
        if (scene.path.count > 0) light->setPosition(scene.path.keys[0]->position);
        const int times[] = {0, 1, -1, INT_MAX, INT_MIN, 180000};
        for (int t : times) renderFrame(scene, t, world.frame);
        for (int i = 0; i < scene.path.count && i < 4; ++i) {
            const int t = scene.path.keys[i]->time;
            renderFrame(scene, t, world.frame);
            if (t > INT_MIN) renderFrame(scene, t - 1, world.frame);
        }
    }
    scene.flareTexture = nullptr;  // the world's
    return 0;
}
