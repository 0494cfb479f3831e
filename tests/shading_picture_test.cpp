// Renders a small lit scene headless through the SDL viewport (light and
// shadow, a mirror, glass, a texture and the sample view) and checks the
// picture by its properties; the frame is also written to build/ as PNG.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/plane.h"
#include "surface/texture.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/scene_parts.h"
#include "tracer/shading.h"

using namespace testsupport;

namespace {

// Floor plane, a red ball, a mirror, a glass ball and a textured ball under one light.
class PictureScene : public ORV_scene {
public:
    PictureScene() {
        flaresEnabled = false;
        camera.setPosition({0, -2.2f, -7});
        camera.setOrientation(fromEuler(15, 0, 0));  // looking slightly down

        // Floor: the half-space below y = 1.5 (y grows downwards), facing up.
        floor = new ORV_primitivePlane();
        owned.emplace_back(floor);
        floor->position = {0, 1.5f, 0};
        floor->applyOrientation();
        floor->setMaterial(plainMaterial({0.7f, 0.7f, 0.7f}, 0.2f));
        addPlane(floor);
        ballRed = add(makeSphere({-1.8f, 0.5f, 0}, 1.0f, plainMaterial({0.9f, 0.1f, 0.1f}, 0.15f)));

        ORV_material mirror = plainMaterial({0.05f, 0.05f, 0.05f}, 0.1f);
        mirror.setReflection(0.85f);
        mirror.setSpecular(0.6f);
        ballMirror = add(makeSphere({0.9f, 0.5f, 0.9f}, 1.0f, mirror));

        ORV_material glass = plainMaterial({0.05f, 0.05f, 0.1f}, 0.05f);
        glass.setTransparency(0.9f);
        glass.setRefraction(true, 1.0f, 1.5f);
        glass.setSpecular(0.8f);
        ballGlass = add(makeSphere({0.8f, 1.0f, -2.2f}, 0.5f, glass));

        // 8 x 8 checker of blue and yellow.
        uint32_t texels[64];
        for (int i = 0; i < 64; ++i) texels[i] = ((i / 8 + i % 8) % 2) ? 0x0000FFFFu : 0x00FF0000u;
        checker.createFromPixels(8, 8, texels);
        ORV_material textured = plainMaterial({1, 1, 1}, 0.2f);
        textured.setTexture(&checker, 1, 1, 0, 0);
        ballTexture = add(makeSphere({-0.3f, -0.2f, 3.5f}, 1.5f, textured));

        addLight(makeLight({-6, -5, -4}));
    }
    ORV_primitiveSphere* add(ORV_primitiveSphere* s) {
        owned.emplace_back(s);
        addSphere(s);
        return s;
    }
    ORV_primitivePlane* floor;
    ORV_primitiveSphere *ballRed, *ballMirror, *ballGlass, *ballTexture;
    ORV_textureBitmap checker;
    std::vector<std::unique_ptr<ORV_primitiveBase>> owned;
};

using PictureTest = PictureFixture<PictureScene>;

}  // namespace

TEST_F(PictureTest, LitSpheresShadowsMirrorGlassAndTexture) {
    renderFrame();
    save("build/shading_picture.png");

    // The red ball is red on its lit side (towards the light, upper left).
    const uint32_t redLit = at({-2.3f, 0.0f, -0.7f});
    EXPECT_GT(red(redLit), 150);
    EXPECT_LT(green(redLit), 60);
    EXPECT_LT(blue(redLit), 60);

    // Nothing is hit above the spheres: black.
    EXPECT_EQ(pixel(5, 5), 0u);
    EXPECT_EQ(pixel(W - 5, 5), 0u);

    // The floor right of the red ball lies in its shadow; the floor at the
    // same depth left of it does not.
    const uint32_t shadow = at({-0.4f, 1.5f, 1.2f});
    const uint32_t lit = at({-3.5f, 1.5f, 1.2f});
    EXPECT_GT(brightness(lit), brightness(shadow) + 150);
    EXPECT_EQ(red(shadow), green(shadow));  // grey floor, ambient only

    // The mirror shows the red ball (its shaded side, a dark red): red pixels
    // where the grid point's eye ray meets the mirror, whose own colour is grey.
    int mirrored = 0;
    Vector3 eye;
    scene.camera.getEyePosition(eye);
    TraceContext context;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Ray ray = {eye, transform(scene.viewMatrix, renderer.view().rayDirectionAt(x, y))};
            SurfaceHit nearest;
            float t;
            if (!findNearestPrimary(scene, context, ray, x, y, nearest, t) || nearest.primitive != scene.ballMirror)
                continue;
            const uint32_t p = pixel(x, y);
            if (red(p) > 30 && red(p) > 2 * green(p) + 10 && red(p) > 2 * blue(p) + 10) mirrored++;
        }
    EXPECT_GT(mirrored, 10);

    // The textured ball shows both checker colours (blue and yellow).
    int blueTexels = 0, yellowTexels = 0;
    int cx, cy;
    project(scene.ballTexture->position, cx, cy);
    for (int y = cy - 20; y <= cy + 20; ++y) {
        for (int x = cx - 20; x <= cx + 20; ++x) {
            const uint32_t p = pixel(x, y);
            if (blue(p) > 2 * red(p) + 20) blueTexels++;
            if (red(p) > 2 * blue(p) + 20 && green(p) > 2 * blue(p) + 20) yellowTexels++;
        }
    }
    EXPECT_GT(blueTexels, 100);
    EXPECT_GT(yellowTexels, 100);

    // Through the glass ball the floor is seen (grey), not the dark glass colour.
    const uint32_t glass = at(scene.ballGlass->position);
    EXPECT_GT(brightness(glass), 120);

    // The adaptive renderer traced far fewer rays than pixels.
    EXPECT_LT(renderer.lastFrame().rays.primary, static_cast<long>(W * H) / 3);
    EXPECT_GT(renderer.lastFrame().rays.secondary, 0);
}

TEST_F(PictureTest, SampleViewMarksLeavesRedAndBlocksWhite) {
    scene.showSamples = true;
    renderFrame();
    save("build/shading_picture_samples.png");
    int redPixels = 0, whitePixels = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint32_t p = pixel(x, y);
            redPixels += (p == 0x00FF0000u);
            whitePixels += (p == 0x00FFFFFFu);
        }
    }
    EXPECT_GT(redPixels, 500);
    EXPECT_GT(whitePixels, 1000);
    // White dots only at block corners: (0, 0) of the empty sky is one.
    EXPECT_EQ(pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(pixel(1, 0), 0u);
}
