// The glass bird scene: what build registers, the checker floor image, the
// bird's pose and wing beat, the lights, the frozen time while paused, and a
// rendered frame checked by its colours.
#include <cmath>
#include <memory>

#include "display/keycodes.h"
#include "geometry/csgdiff.h"
#include "geometry/csgunion.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_refractsphere.h"
#include "show/keyboard_control.h"
#include "surface/texture.h"
#include "tests/support/scene_fixture.h"
#include "tracer/light.h"

using namespace testsupport;

namespace {

// After building the scene, SetUp installs the fixture's keyboard control, so animate reads the
// key tables. keys is declared before scene, so it is constructed first and destroyed last, and
// stays valid for the scene's whole life.
class RefractSphereTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = std::make_unique<sceneRefractSphere>();
        prepare(*scene);
        // The viewer's keys, as the run installs them.
        scene->setControl(&keys);
    }
    // World direction of the bird's beak (its local -x).
    Vector3 heading() const { return transform(scene->birdBody->orientation, {-1.0f, 0.0f, 0.0f}); }
    ORV_keyboardControl keys{keyTables};
    std::unique_ptr<sceneRefractSphere> scene;
};

TEST_F(RefractSphereTest, BuildRegistersFloorBirdColumnCrownAndTwoLights) {
    ASSERT_EQ(scene->planes.count, 1);
    ASSERT_EQ(scene->generalObjects.count, 3);
    ASSERT_EQ(scene->spheres.count, 4);
    // The 8 objects are 1 plane, 3 general objects and 4 spheres.
    EXPECT_EQ(scene->objects.count, 8);
    EXPECT_EQ(scene->generalObjects[0], scene->birdBody);
    EXPECT_EQ(scene->generalObjects[1], scene->birdWings);
    EXPECT_NE(dynamic_cast<ORV_primitiveCSGDiff*>(scene->generalObjects[2]), nullptr);

    const ORV_primitivePlane* floor = scene->planes[0];
    expectNear(floor->position, {0, 5, 0});
    EXPECT_FALSE(floor->castsShadows);
    EXPECT_FLOAT_EQ(floor->material.textureScale.u, 0.05f);
    EXPECT_FLOAT_EQ(floor->material.ambient, 0.005f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(scene->generalObjects[i]->castsShadows);

    // Four textured spheres of radius 4 form the crown above the floor, which sits at y = 5.
    const Vector3 crown[] = {{2.5f, -8, -2.5f}, {-2.5f, -8, -2.5f}, {0, -8, 2.5f}, {0, -12, 0}};
    for (int i = 0; i < 4; ++i) {
        expectNear(scene->spheres[i]->position, crown[i]);
        EXPECT_FLOAT_EQ(scene->spheres[i]->radius(), 4.0f);
        EXPECT_TRUE(scene->spheres[i]->material.texture->hasPixels());
    }

    ASSERT_EQ(scene->lights.count, 2);
    EXPECT_EQ(scene->lights[0], scene->pointLight);
    EXPECT_EQ(scene->lights[1], scene->secondLight);
    EXPECT_FLOAT_EQ(scene->secondLight->lightColor.g, 0.8f);
    EXPECT_FLOAT_EQ(scene->secondLight->lightColor.b, 0.5f);
    EXPECT_FALSE(scene->fogEnabled);
    expectNear(scene->camera.position, {0, -3, -20});
    // The camera starts at (0, -3, -20) with no turn.
    EXPECT_EQ(scene->camera.orientation.w, 1.0f);
}

TEST_F(RefractSphereTest, BirdIsGlassAndItsWingsHangFromTheWingUnion) {
    const ORV_material& glass = scene->birdBody->material;
    EXPECT_TRUE(glass.hasTransparency());
    EXPECT_TRUE(glass.hasRefraction());
    // The glass bends light by an index of 1.05, lets through 0.8 and does not reflect.
    EXPECT_FLOAT_EQ(glass.indexInside(), 1.05f);
    EXPECT_FLOAT_EQ(glass.transparency(), 0.8f);
    EXPECT_FLOAT_EQ(glass.specularPower(), 128.0f);
    EXPECT_FALSE(glass.hasReflection());
    // birdWings unites an inner union of the two wings with the beak, a CSG difference.
    auto* inner = dynamic_cast<ORV_primitiveCSGUnion*>(scene->birdWings->operandA);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->operandA, scene->leftWing);
    EXPECT_EQ(inner->operandB, scene->rightWing);
    EXPECT_NE(dynamic_cast<ORV_primitiveCSGDiff*>(scene->birdWings->operandB), nullptr);  // the beak
}

TEST_F(RefractSphereTest, CheckerImageHasFourSquares) {
    // Two images are registered, and the one at index 1 is the floor's checker.
    ASSERT_EQ(viewport.registered.size(), 2u);
    const ORV_textureBitmap* checker = viewport.registered[1];
    EXPECT_EQ(scene->planes[0]->material.texture, checker);
    ASSERT_EQ(checker->width, 128);
    ASSERT_EQ(checker->height, 128);
    const uint32_t white = toPixelValue({1, 1, 1});
    const uint32_t green = toPixelValue({0.2f, 1, 0.2f});
    struct Case {
        int x, y;
        uint32_t want;
    };
    // In the 128 by 128 image, a texel is white when x/64 equals y/64 and green otherwise. For
    // example, (63, 64) falls in squares 0 and 1, so it is green. Pixels are compared with
    // toPixelValue exactly.
    const Case cases[] = {{0, 0, white},   {127, 127, white}, {64, 0, green},  {0, 64, green},
                          {63, 63, white}, {64, 64, white},   {127, 0, green}, {63, 64, green}};
    for (const Case& c : cases) EXPECT_EQ(checker->pixels[c.y * 128 + c.x], c.want) << c.x << "," << c.y;
}

TEST_F(RefractSphereTest, AnimateAtZeroRestsTheBirdAndStacksTheLights) {
    scene->animate(0);
    // At time 0 the body and the wing union rest at (0, 0, 8) and the wings stand a quarter turn
    // out each way. Both lights start at (0, -12, 9).
    expectNear(scene->birdBody->position, {0, 0, 8}, 1e-6f);
    expectNear(scene->birdWings->position, {0, 0, 8}, 1e-6f);
    expectNear(heading(), {1, 0, 0}, 1e-6f);
    expectNear(scene->leftWing->orientation, rotationX(-QUARTER_TURN));
    expectNear(scene->rightWing->orientation, rotationX(QUARTER_TURN));
    expectNear(scene->leftWing->position, {0, -0.3f, -0.8f});
    expectNear(scene->pointLight->position, {0, -12, 9}, 1e-5f);
    expectNear(scene->secondLight->position, {0, -12, 9}, 1e-5f);
}

TEST_F(RefractSphereTest, AnimateAtOneSecond) {
    scene->animate(1000);
    expectNear(scene->birdBody->position, {4.517f, 1.168f, 6.603f}, 1e-3f);
    // The beak points along the flight: (cos b, 0, -sin b) with b = 0.6.
    expectNear(heading(), {std::cos(0.6f), 0.0f, -std::sin(0.6f)}, 1e-5f);
    // The wings beat in opposite senses by sin(2) * 36 degrees.
    const float beat = static_cast<float>(std::sin(2.0) * 0.6283185307179586);
    expectNear(scene->leftWing->orientation, rotationX(beat - QUARTER_TURN));
    expectNear(scene->rightWing->orientation, rotationX(-beat + QUARTER_TURN));
    // The first light is at (9·sin t, 9·sin(0.7t) - 12, 9·cos t) and the second at (9·sin 0.6t,
    // 9·sin 1.1t - 12, 9·cos 0.6t), with t in seconds.
    expectNear(scene->pointLight->position,
               {9.0f * std::sin(1.0f), 9.0f * std::sin(0.7f) - 12.0f, 9.0f * std::cos(1.0f)}, 1e-5f);
    expectNear(scene->secondLight->position,
               {9.0f * std::sin(0.6f), 9.0f * std::sin(1.1f) - 12.0f, 9.0f * std::cos(0.6f)}, 1e-5f);
}

TEST_F(RefractSphereTest, PauseKeyFreezesLightsBirdAndCamera) {
    scene->animate(4000);
    const Vector3 bird = scene->birdBody->position;
    const Vector3 light = scene->secondLight->position;
    const Vector3 eye = scene->camera.position;
    // The L press is counted before the frame at 4020 ms. That frame is placed first, then the
    // press sets pauseAnimation, so the frozen pose and lastAnimTime are those of 4020.
    keyTables.keyPressCount[KEY_L] = 1;
    scene->animate(4020);  // the press is read after this frame is placed
    EXPECT_TRUE(scene->pauseAnimation);
    const Vector3 frozenBird = scene->birdBody->position;
    for (int t : {9000, 30000}) {
        scene->animate(t);
        expectNear(scene->birdBody->position, frozenBird, 0.0f);
        EXPECT_EQ(scene->lastAnimTime, 4020);
    }
    scene->pauseAnimation = false;
    // Unpaused, the scene at 4000 ms gives back exactly the pose recorded there. The pose depends
    // only on the time given, not on earlier frames.
    scene->animate(4000);
    expectNear(scene->birdBody->position, bird, 0.0f);
    expectNear(scene->secondLight->position, light, 0.0f);
    expectNear(scene->camera.position, eye, 0.0f);
}

TEST_F(RefractSphereTest, CameraPathLastsTheWindowAboveTheFloor) {
    ASSERT_GT(scene->cameraPath.count, 1) << "data/15.zdf";
    const int window = sceneWindowMs("redud-izud");
    for (int t = 1; t <= window; t += 250) {
        scene->animate(t);
        // Keeping y < 5 holds the camera above the floor. The horizontal distance from the y axis
        // must stay above 1.5.
        EXPECT_LT(scene->camera.position.y, 5.0f) << t;
        const float across = std::hypot(scene->camera.position.x, scene->camera.position.z);
        EXPECT_GT(across, 1.5f) << t;  // outside the column
    }
}

TEST_F(RefractSphereTest, DestructionUnregistersOnlyTheFlareImage) {
    ORV_textureBitmap* flare = scene->flareTexture;
    scene.reset();
    // Destroying the scene releases exactly one image, the flare.
    ASSERT_EQ(viewport.unregistered.size(), 1u);
    EXPECT_EQ(viewport.unregistered[0], flare);
}

// The first view of the path looks at the column from the front, a little
// from above: the floor's white and green squares fill the bottom rows.
TEST_F(RefractSphereTest, RenderedOpeningShowsWhiteAndGreenSquares) {
    // This test uses a larger screen of its own and a second scene. It attaches the scene to the
    // screen, turns flares off and builds it before rendering the frame at 1000 ms.
    RecordingScreen big(96, 72);
    sceneRefractSphere view;
    big.attach(view);
    view.flaresEnabled = false;
    view.build();
    renderFrame(view, 1000, big.target());
    int whiteish = 0, greenish = 0;
    // The bottom ten rows hold 960 pixels. Each colour test must match more than 150 of them, and
    // the thresholds keep the white and green counts apart.
    for (int y = 62; y < 72; ++y) {
        for (int x = 0; x < 96; ++x) {
            const uint32_t p = big.pixel(x, y);
            const int r = red(p), g = green(p), b = blue(p);
            if (g > 120 && r > 120 && b > 80) ++whiteish;
            if (g > 120 && r < g / 2 && b < g / 2 + 40) ++greenish;
        }
    }
    EXPECT_GT(whiteish, 150);
    EXPECT_GT(greenish, 150);
}

}  // namespace
