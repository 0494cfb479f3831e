// Renders a small scene of planes, cylinders and CSG solids headless through
// the SDL viewport and checks the picture by its properties; the frame is
// also written to build/ as PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/plane.h"
#include "surface/texture.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/scene_parts.h"

using namespace testsupport;

namespace {

// A checkered floor plane, a capped upright cylinder, a turned box and a
// sphere with a spherical bite taken out of it, under one light.
class GeometryScene : public ORV_scene {
public:
    GeometryScene() {
        flaresEnabled = false;
        camera.setPosition({0, -2.5f, -7});
        camera.setOrientation(fromEuler(18, 0, 0));  // looking slightly down

        // Floor: the half-space y >= 1.5 (+y is down), a 2 x 2 world-unit checker.
        uint32_t texels[4] = {0x00E0E0E0u, 0x00606060u, 0x00606060u, 0x00E0E0E0u};
        checker.createFromPixels(2, 2, texels);
        ORV_material floorMaterial = plainMaterial({1, 1, 1}, 0.25f);
        floorMaterial.setTexture(&checker, 0.5f, 0.5f, 0, 0);
        floor = new ORV_primitivePlane();
        floor->setMaterial(floorMaterial);
        floor->position = {0, 1.5f, 0};
        floor->applyOrientation();
        owned.emplace_back(floor);
        addPlane(floor);

        // Capped cylinder standing on the floor: axis z turned onto y.
        cylinder = objectCreator.createCylinderSegment(0.8f, -1.0f, 1.0f, plainMaterial({0.85f, 0.15f, 0.1f}, 0.2f),
                                                       plainMaterial({0.9f, 0.85f, 0.1f}, 0.2f),
                                                       plainMaterial({0.9f, 0.85f, 0.1f}, 0.2f));
        cylinder->position = {-2.4f, 0.5f, 0.5f};
        cylinder->rotateX(QUARTER_TURN);
        cylinder->applyOrientation();
        owned.emplace_back(cylinder);
        addObject(cylinder);

        // Box resting on the floor, turned about the vertical.
        const ORV_material front = plainMaterial({0.1f, 0.3f, 0.9f}, 0.2f);
        const ORV_material top = plainMaterial({0.1f, 0.85f, 0.2f}, 0.2f);
        const ORV_material other = plainMaterial({0.8f, 0.2f, 0.8f}, 0.2f);
        box = objectCreator.createBox(1.6f, 1.6f, 1.6f, front, other, top, other, other, other);
        box->position = {2.3f, 0.7f, 0.3f};
        box->rotateY(0.5f);
        box->applyOrientation();
        owned.emplace_back(box);
        addObject(box);

        // Sphere minus a smaller sphere nearer the camera: a bowl facing us.
        bowl = new ORV_primitiveCSGDiff();
        bowl->operandA = makeSphere({0, 0.3f, 1.5f}, 1.2f, plainMaterial({0.9f, 0.9f, 0.9f}, 0.2f));
        bowl->operandB = makeSphere({0, 0.1f, 0.5f}, 0.8f, plainMaterial({0.1f, 0.8f, 0.8f}, 0.3f));
        owned.emplace_back(bowl);
        addObject(bowl);

        addLight(makeLight({-5, -6, -3}));
    }

    ORV_primitivePlane* floor;
    ORV_primitiveCSGDiff* cylinder;
    ORV_primitiveCSGInter* box;
    ORV_primitiveCSGDiff* bowl;
    ORV_textureBitmap checker;
    std::vector<std::unique_ptr<ORV_primitiveBase>> owned;
};

class GeometryPicture : public PictureFixture<GeometryScene> {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        if (HasFatalFailure()) return;
        renderFrame();
        save("build/geometry_picture.png");
    }
    std::vector<uint32_t> frame() const {
        std::vector<uint32_t> p;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p.push_back(pixel(x, y));
        return p;
    }
};

TEST_F(GeometryPicture, SolidsShowTheirFacesAndMaterials) {
    // Nothing above the solids: black.
    EXPECT_EQ(pixel(W / 2, 3), 0u);

    // The floor shows both checker shades where it is lit.
    int lightSquares = 0, darkSquares = 0;
    for (int x = 4; x < W - 4; x += 3) {
        const uint32_t p = pixel(x, H - 4);
        EXPECT_EQ(red(p), green(p)) << x;
        if (brightness(p) > 500) lightSquares++;
        if (brightness(p) > 150 && brightness(p) < 450) darkSquares++;
    }
    EXPECT_GT(lightSquares, 10);
    EXPECT_GT(darkSquares, 10);

    // Cylinder: red curved side facing the camera, yellow top cap.
    const uint32_t side = at({-2.4f, 0.5f, -0.3f});
    EXPECT_GT(red(side), 2 * green(side));
    EXPECT_GT(red(side), 2 * blue(side));
    const uint32_t cap = at({-2.4f, -0.5f, 0.5f});
    EXPECT_GT(red(cap), 3 * blue(cap));
    EXPECT_GT(green(cap), 3 * blue(cap));

    // Box: blue front face (-z side of the box), green top (-y side).
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const uint32_t boxFront = at({2.3f + 0.8f * s, 0.7f, 0.3f - 0.8f * c});
    EXPECT_GT(blue(boxFront), 2 * red(boxFront) + 10);
    EXPECT_GT(blue(boxFront), green(boxFront));
    const uint32_t boxLeft = at({2.3f - 0.8f * c, 0.7f, 0.3f - 0.8f * s});
    EXPECT_GT(red(boxLeft), 3 * green(boxLeft));
    EXPECT_GT(blue(boxLeft), 3 * green(boxLeft));
    const uint32_t boxTop = at({2.3f, -0.1f, 0.3f});
    EXPECT_GT(green(boxTop), red(boxTop) + 30);
    EXPECT_GT(green(boxTop), blue(boxTop) + 30);

    // Bowl: the cavity shows the removed sphere's cyan material, the rim the white sphere.
    const uint32_t cavity = at({0, 0.3f, 0.9f});
    EXPECT_GT(green(cavity), red(cavity) + 30);
    EXPECT_GT(blue(cavity), red(cavity) + 30);
    const uint32_t rim = at({0.0f, -0.85f, 1.5f});
    EXPECT_NEAR(red(rim), green(rim), 10);
    EXPECT_NEAR(green(rim), blue(rim), 10);
    EXPECT_GT(brightness(rim), 150);

    // The cavity is lit from inside: its wall towards the light is darker than
    // the wall facing it (reversed normals point into the kept solid).
    const uint32_t litWall = at({0.55f, 0.5f, 0.9f});
    const uint32_t shadedWall = at({-0.55f, -0.2f, 0.9f});
    EXPECT_GT(brightness(litWall), brightness(shadedWall));
}

TEST_F(GeometryPicture, CompoundSolidsCastShadowsOnTheFloor) {
    // A plain floor: interpolated blocks shift checker edges by a pixel or two
    // when they are no longer split, which is not what this test is about.
    scene.floor->material.texture = nullptr;
    renderFrame();
    const std::vector<uint32_t> withShadows = frame();
    scene.cylinder->castsShadows = false;
    scene.box->castsShadows = false;
    scene.bowl->castsShadows = false;
    renderFrame();
    const std::vector<uint32_t> without = frame();
    // Shadows fall away from the light (to the right and back): pixels there
    // brighten when the solids stop casting them, and nothing darkens.
    int brighter = 0, darker = 0, brighterRightHalf = 0;
    for (int i = 0; i < W * H; ++i) {
        const int change = brightness(without[i]) - brightness(withShadows[i]);
        if (change > 60) {
            brighter++;
            if (i % W > W / 2) brighterRightHalf++;
        }
        if (change < -30) darker++;
    }
    EXPECT_GT(brighter, 1500);
    EXPECT_GT(brighterRightHalf, 300);
    EXPECT_EQ(darker, 0);
}

}  // namespace
