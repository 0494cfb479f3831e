// A fixture for the headless picture tests: a scene drawn through the SDL
// viewport as the run loop draws it, its pixels, and world points projected
// onto the screen.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include "display/viewport_sdl.h"
#include "output/pngwriter.h"
#include "tests/support/recording_screen.h"
#include "tracer/renderer.h"
#include "tracer/scene.h"
#include "tracer/sceneframe.h"

namespace testsupport {

// Size and view scale of the pictures.
constexpr int W = 320;
constexpr int H = 240;
constexpr float VIEW_SCALE = 0.8f;

// Scene is an ORV_scene with a default constructor that builds the content.
template <class Scene>
class PictureFixture : public testing::Test {
protected:
    void SetUp() override {
        vp.configure(W, H, VIEW_SCALE, 32, false);
        ASSERT_TRUE(vp.open());
        renderer.configure(W, H, VIEW_SCALE);
        scene.setViewport(&vp);
    }
    void TearDown() override { vp.close(); }

    // One frame as the run loop draws it.
    void renderFrame() {
        vp.lock();
        vp.clear({0, 0, 0});
        ::renderFrame(scene, 0, FrameTarget{&renderer, vp.picture()});
        vp.unlock();
    }
    uint32_t pixel(int x, int y) const {
        return static_cast<const uint32_t*>(vp.screen->pixels)[y * (vp.screen->pitch / 4) + x];
    }
    // Screen pixel of a world point for the camera of the last frame; a point
    // off screen fails the test and gives (0, 0).
    void project(Vector3 p, int& x, int& y) const {
        const Vector3 c = renderer.view().toCamera(p);
        x = static_cast<int>(renderer.view().gridX(c.x / c.z));
        y = static_cast<int>(renderer.view().gridY(c.y / c.z));
        EXPECT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << "off screen: " << p.x << "," << p.y << "," << p.z;
        if (x < 0 || x >= W) x = 0;
        if (y < 0 || y >= H) y = 0;
    }
    // The pixel a world point projects to.
    uint32_t at(Vector3 p) const {
        int x, y;
        project(p, x, y);
        return pixel(x, y);
    }
    void save(const char* path) const {
        writePng(path, static_cast<const uint32_t*>(vp.screen->pixels), W, H, vp.screen->pitch);
    }

    ORV_viewportSDL vp;
    ORV_blockRenderer renderer;
    Scene scene;
};

}  // namespace testsupport
