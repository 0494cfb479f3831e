/*
 * Checks that sceneRainbow registers six bars in rainbow colours over a water plane that mirrors
 * them and is bumped by a moving-water map. It checks how animate fans and turns the bars and
 * circles the light, how prepareFrameSetup moves the waves, that the camera path keeps the bars in
 * view above the water, and a rendered frame's colours. One scene serves all the tests. Each test
 * therefore sets the time it checks with animate or prepareFrameSetup itself and does not rely on
 * the time another test left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/csgdiff.h"
#include "geometry/plane.h"
#include "scenes/scene_rainbow.h"
#include "surface/bumpmapmovingwater.h"
#include "tests/support/scene_fixture.h"
#include "tracer/light.h"

using namespace testsupport;

namespace {

// Each bar starts turned by its index times PI/7. The value is kept in double for the reference
// maths.
constexpr double PI_OVER_7 = PI / 7.0;

// The water's two 2048 x 2048 maps take a moment to generate: one scene for
// all tests, built onto a viewport of its own that lives as long as it does
// (the fixture's viewport lives for one test).
class RainbowTest : public SceneFixture {
protected:
    // The viewport is created before the scene that is built onto it and deleted after it. Both
    // pointers are set back to null once torn down.
    static void SetUpTestSuite() {
        sceneViewport = new RecordingScreen(VIEW_WIDTH, VIEW_HEIGHT);
        scene = new sceneRainbow();
        prepare(*scene, *sceneViewport);
    }
    static void TearDownTestSuite() {
        delete scene;
        delete sceneViewport;
        scene = nullptr;
        sceneViewport = nullptr;
    }
    static RecordingScreen* sceneViewport;
    static sceneRainbow* scene;
};

RecordingScreen* RainbowTest::sceneViewport = nullptr;
sceneRainbow* RainbowTest::scene = nullptr;

}  // namespace

TEST_F(RainbowTest, BuildRegistersTheWaterAndSixBarsInRainbowOrder) {
    ASSERT_EQ(scene->planes.count, 1);
    EXPECT_EQ(scene->objects[0], scene->planes[0]);
    EXPECT_EQ(scene->spheres.count, 0);
    ASSERT_EQ(scene->generalObjects.count, 6);
    ASSERT_EQ(scene->lights.count, 1);
    EXPECT_EQ(scene->lights[0], scene->pointLight);
    EXPECT_FALSE(scene->fogEnabled);

    // The six colours in bar order are red, orange, yellow, green, blue and magenta.
    const ColorRGB colours[6] = {{1, 0, 0}, {1, 0.5f, 0.2f}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(scene->generalObjects[i], scene->bars[i]);
        const ORV_material* m = &scene->bars[i]->material;
        EXPECT_EQ(m->color.r, colours[i].r) << i;
        EXPECT_EQ(m->color.g, colours[i].g) << i;
        EXPECT_EQ(m->color.b, colours[i].b) << i;
        EXPECT_EQ(m->ambient, 0.3f);
        EXPECT_FALSE(m->hasSpecular());
        EXPECT_FALSE(m->hasReflection());
        EXPECT_TRUE(scene->bars[i]->castsShadows);
    }

    // The water: a dark violet mirror bumped by the moving waves.
    ORV_primitivePlane* water = scene->planes[0];
    EXPECT_FALSE(water->castsShadows);
    const ORV_material* m = &water->material;
    // The water reflects 0.9, its specular power is 128 and its bump scale is 0.15.
    EXPECT_EQ(m->reflection(), 0.9f);
    EXPECT_EQ(m->specularPower(), 128.0f);
    EXPECT_EQ(m->bumpScale.u, 0.15f);
    auto* waves = dynamic_cast<ORV_bumpmapMovingWater*>(m->bumpmap);
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->first.width, 2048);
    EXPECT_EQ(waves->second.height, 2048);
    EXPECT_EQ(scene->camera.position.z, -10.436177f);
}

TEST_F(RainbowTest, AnimateAtZeroFansTheBarsByASeventhOfPi) {
    // At time 0 the light is at (0, -20, -1), and bar i is turned by
    // rotationX(i·PI/7)·rotationY(i·PI/7) about the centre (0, -7, 0).
    scene->animate(0);
    const Vector3 light = scene->pointLight->position;
    EXPECT_NEAR(light.x, 0.0f, 1e-6f);
    EXPECT_EQ(light.y, -20.0f);
    EXPECT_NEAR(light.z, -1.0f, 1e-6f);
    expectNear(scene->bars[0]->orientation, identityMatrix(), "bar 0");
    for (int i = 0; i < 6; ++i) {
        const float turn = static_cast<float>(i * PI_OVER_7);
        expectNear(scene->bars[i]->orientation, matrixProduct(rotationX(turn), rotationY(turn)), "bar");
        EXPECT_EQ(scene->bars[i]->position.x, 0.0f);
        EXPECT_EQ(scene->bars[i]->position.y, -7.0f);
        EXPECT_EQ(scene->bars[i]->position.z, 0.0f);
    }
    // Bar 0 lies along z, its ends at z = -/+7, 7 units above the water.
    const Vector3 down = {0.0f, 1.0f, 0.01f};
    EXPECT_NEAR(probe(scene->bars[0], {0.0f, -20.0f, 6.8f}, down), 12.0f, 0.01f);
    EXPECT_LT(probe(scene->bars[0], {0.0f, -20.0f, 7.1f}, down), 0.0f);
    EXPECT_GT(probe(scene->bars[0], {0.0f, -20.0f, -6.99f}, down), 0.0f);
    EXPECT_LT(probe(scene->bars[0], {0.0f, -20.0f, -7.2f}, down), 0.0f);
}

TEST_F(RainbowTest, EachBarsAxisFollowsItsTwoPhasedTurns) {
    for (int t : {1, 1500, 12345, 36999}) {
        scene->animate(t);
        // a is the time in seconds.
        const double a = static_cast<float>(t) * MS_TO_SECONDS;
        for (int i = 0; i < 6; ++i) {
            // alpha advances 0.8 rad/s and beta 0.7 rad/s, each starting from the bar's PI/7 step.
            // The bar's local z axis then maps to (-sin beta, sin alpha·cos beta, cos alpha·cos
            // beta). At t = 0 for bar 0 that is (0, 0, 1).
            const double alpha = i * PI_OVER_7 + 0.8 * a;
            const double beta = i * PI_OVER_7 + 0.7 * a;
            const Vector3 axis = transform(scene->bars[i]->orientation, {0.0f, 0.0f, 1.0f});
            EXPECT_NEAR(axis.x, -std::sin(beta), 1e-5) << "bar " << i << " at " << t;
            EXPECT_NEAR(axis.y, std::sin(alpha) * std::cos(beta), 1e-5) << "bar " << i << " at " << t;
            EXPECT_NEAR(axis.z, std::cos(alpha) * std::cos(beta), 1e-5) << "bar " << i << " at " << t;
            // The far end of the axis as a world ray meets the bar there.
            const Vector3 end = {7.0f * axis.x * 0.9f, -7.0f + 7.0f * axis.y * 0.9f, 7.0f * axis.z * 0.9f};
            const Vector3 from = {end.x + 0.3f, end.y - 5.0f, end.z + 0.2f};
            EXPECT_GT(probe(scene->bars[i], from, {end.x - from.x, end.y - from.y, end.z - from.z}), 0.0f)
                << "bar " << i << " at " << t;
        }
    }
}

TEST_F(RainbowTest, LightCirclesHighAbove) {
    scene->animate(1000);
    // The light keeps y = -20 and circles with x = 2·sin(seconds) and z = 2·cos(1.2·seconds) - 3.
    // At time 0 that gives z = -1.
    EXPECT_NEAR(scene->pointLight->position.x, 2.0f * std::sin(1.0f), 1e-5f);
    EXPECT_EQ(scene->pointLight->position.y, -20.0f);
    EXPECT_NEAR(scene->pointLight->position.z, 2.0f * std::cos(1.2f) - 3.0f, 1e-5f);
}

TEST_F(RainbowTest, FrameSetUpMovesTheWaves) {
    auto* waves = dynamic_cast<ORV_bumpmapMovingWater*>(scene->planes[0]->material.bumpmap);
    ASSERT_NE(waves, nullptr);
    // At time 0 the second wave offset is 100. At 5000 ms the first offset is 100·sin(0.7·10).
    scene->prepareFrameSetup(0, nullptr);
    EXPECT_NEAR(waves->waveOffset[1], 100.0f, 1e-4f);
    scene->prepareFrameSetup(5000, nullptr);
    EXPECT_NEAR(waves->waveOffset[0], 100.0f * std::sin(0.7f * 10.0f), 1e-3f);
}

TEST_F(RainbowTest, CameraPathKeepsTheBarsInViewAboveTheWater) {
    ASSERT_GT(scene->cameraPath.count, 2) << "data/14.zdf";
    // The bars reach 7 from the centre (0, -7, 0), so staying more than 8 away keeps the eye
    // outside their sweep.
    const Vector3 centre = {0.0f, -7.0f, 0.0f};
    const int window = sceneWindowMs("divevaz-odazodi");
    for (int t = 1; t <= window; t += 250) {
        scene->animate(t);
        const Vector3 eye = scene->camera.position;
        // Outside the sphere the bars sweep, above the water.
        EXPECT_GT(distance(eye, centre), 8.0f) << t;
        // Keeping y < -0.5 holds the eye above the water.
        EXPECT_LT(eye.y, -0.5f) << t;
        expectInViewUpright(*scene, centre, 0.3f, 0.25f, t);
    }
}

TEST_F(RainbowTest, FrameShowsTheStarOverDarkVioletWater) {
    renderAt(*scene, *sceneViewport, 2000);
    // No fog: the sky is black.
    EXPECT_EQ(sceneViewport->pixel(0, 0), 0u);
    // Through the middle of the picture runs at least one brightly lit bar.
    int brightest = 0;
    for (int x = 0; x < sceneViewport->width; ++x) {
        const uint32_t p = sceneViewport->pixel(x, sceneViewport->height / 3);
        // Across the row a third of the way down, the brightest channel of any pixel must pass
        // 150.
        brightest = std::max({brightest, int(red(p)), int(green(p)), int(blue(p))});
    }
    EXPECT_GT(brightest, 150);
    // The water at the picture's left edge, beside the reflections: dark violet.
    const uint32_t water = sceneViewport->pixel(0, sceneViewport->height * 3 / 4);
    // At the left edge, three quarters of the way down, blue leads red and green but stays below
    // 128.
    EXPECT_GT(blue(water), green(water));
    EXPECT_GT(blue(water), red(water));
    EXPECT_LT(blue(water), 128);
}
