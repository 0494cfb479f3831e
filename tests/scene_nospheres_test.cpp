/*
 * Checks that sceneNoSpheres registers a checker floor, a bobbing figure, a post and a sign under
 * one light and purple fog. It also checks its checker texels, its animation and pause handling,
 * the materials of the figure and the sign, the order in which it releases textures, its camera
 * path and a rendered frame. Each test gets a new scene from SetUp, held by a unique_ptr so a test
 * can destroy it with reset. Geometry is checked by casting rays with probe, which gives the hit
 * distance (negative on a miss), and by reading the material or normal at the hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "geometry/csginter.h"
#include "geometry/csgunion.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_nospheres.h"
#include "surface/texture.h"
#include "tests/support/scene_fixture.h"
#include "tracer/light.h"

using namespace testsupport;

namespace {

// The scene is held by a unique_ptr so the destruction test can end its life mid-test and watch
// what it unregisters.
class NoSpheresTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = std::make_unique<sceneNoSpheres>();
        prepare(*scene);
    }
    std::unique_ptr<sceneNoSpheres> scene;
};

// The four bytes of a texel in memory order (R, G, B, A).
struct TexelBytes {
    uint8_t r, g, b, a;
};

// Pixels are stored row-major, so (x, y) is at y·width + x. There is no bounds check, so callers
// keep x < width and y < height. memcpy copies the bytes without type-punning through a pointer
// cast.
TexelBytes texelAt(const ORV_textureBitmap& t, int x, int y) {
    TexelBytes bytes;
    std::memcpy(&bytes, &t.pixels[y * t.width + x], sizeof(bytes));
    return bytes;
}

}  // namespace

TEST_F(NoSpheresTest, BuildRegistersFloorFigurePostAndSignWithFog) {
    ASSERT_EQ(scene->planes.count, 1);
    EXPECT_EQ(scene->objects[0], scene->planes[0]);
    EXPECT_EQ(scene->spheres.count, 0);
    ASSERT_EQ(scene->generalObjects.count, 3);
    EXPECT_EQ(scene->generalObjects[0], scene->figure);
    EXPECT_NE(dynamic_cast<ORV_primitiveCSGInter*>(scene->generalObjects[2]), nullptr);
    ASSERT_EQ(scene->lights.count, 1);
    EXPECT_EQ(scene->lights[0], scene->pointLight);
    EXPECT_TRUE(scene->fogEnabled);
    EXPECT_EQ(scene->fogDistance, 60.0f);
    EXPECT_EQ(scene->fogColor.r, 0.5f);
    EXPECT_EQ(scene->fogColor.g, 0.2f);
    EXPECT_EQ(scene->fogColor.b, 0.7f);

    // The floor: the checker at 0.2 per unit, 2 units below the ball's centre.
    ORV_primitivePlane* floor = scene->planes[0];
    EXPECT_FALSE(floor->castsShadows);
    EXPECT_EQ(floor->position.y, 2.0f);
    EXPECT_EQ(floor->material.texture, scene->floorTexture);
    EXPECT_EQ(floor->material.ambient, 0.5f);
    EXPECT_EQ(floor->material.textureScale.v, 0.2f);

    // The sign's picture face carries data/5.zdf, mirrored across the face.
    ASSERT_NE(scene->signTexture, nullptr);
    EXPECT_TRUE(scene->signTexture->hasPixels());
    // The figure's bounding sphere has radius 1.45 about its centre.
    ASSERT_NE(scene->figure->boundingSphere, nullptr);
    EXPECT_EQ(scene->figure->boundingSphere->radius(), 1.45f);

    EXPECT_EQ(scene->camera.position.z, -6.0f);
    EXPECT_EQ(scene->camera.orientation.y, -0.229842f);
}

TEST_F(NoSpheresTest, CheckerTexelsAreBlackAndWarmPale) {
    const ORV_textureBitmap& checker = *scene->floorTexture;
    ASSERT_EQ(checker.width, 128);
    ASSERT_EQ(checker.height, 128);
    // The texture is 128 by 128 in four 64-pixel squares. A texel is pale when x/64 + y/64 is odd:
    // for (127, 63) that is 1 + 0 = 1, so pale, and for (64, 64) it is 1 + 1 = 2, so dark.
    const struct {
        int x, y;
        bool pale;
    } cases[] = {{0, 0, false}, {63, 63, false}, {64, 0, true},     {127, 63, true},
                 {0, 64, true}, {64, 64, false}, {127, 127, false}, {63, 127, true}};
    for (const auto& c : cases) {
        const TexelBytes t = texelAt(checker, c.x, c.y);
        // Pale texels have the bytes 230, 204, 204 and dark ones 0, 0, 0. The alpha byte is 0 in
        // both.
        EXPECT_EQ(t.r, c.pale ? 230 : 0) << c.x << "," << c.y;
        EXPECT_EQ(t.g, c.pale ? 204 : 0) << c.x << "," << c.y;
        EXPECT_EQ(t.b, c.pale ? 204 : 0) << c.x << "," << c.y;
        EXPECT_EQ(t.a, 0) << c.x << "," << c.y;
    }
}

TEST_F(NoSpheresTest, FigureBobsAndLightWanders) {
    // At time 0 the figure rests at the origin without turning and the light is at (0, -3, 2).
    scene->animate(0);
    EXPECT_EQ(scene->figure->position.x, 0.0f);
    EXPECT_EQ(scene->figure->position.y, 0.0f);
    EXPECT_EQ(scene->figure->position.z, 0.0f);
    expectNear(scene->figure->orientation, identityMatrix(), "figure");
    EXPECT_NEAR(scene->pointLight->position.x, 0.0f, 1e-6f);
    EXPECT_EQ(scene->pointLight->position.y, -3.0f);
    EXPECT_NEAR(scene->pointLight->position.z, 2.0f, 1e-6f);

    // Lowest on screen a quarter period in.
    scene->animate(785);
    EXPECT_NEAR(scene->figure->position.y, 0.3f, 1e-4f);
    scene->animate(2356);
    EXPECT_NEAR(scene->figure->position.y, -0.3f, 1e-4f);
    scene->animate(1000);
    EXPECT_NEAR(scene->figure->position.y, 0.3f * std::sin(2.0f), 1e-6f);
    // The light follows x = 2·sin(seconds) and z = 2·cos(1.2·seconds).
    EXPECT_NEAR(scene->pointLight->position.x, 2.0f * std::sin(1.0f), 1e-5f);
    EXPECT_NEAR(scene->pointLight->position.z, 2.0f * std::cos(1.2f), 1e-5f);
}

TEST_F(NoSpheresTest, PausedAnimationHoldsTheLastTime) {
    scene->animate(1000);
    const Vector3 light = scene->pointLight->position;
    const float bob = scene->figure->position.y;
    const Vector3 eye = scene->camera.position;
    scene->pauseAnimation = true;
    // Later and earlier times alike leave lastAnimTime at 1000 and hold the light, the bob and the
    // camera exactly.
    for (int t : {5000, 20000, 1}) {
        scene->animate(t);
        EXPECT_EQ(scene->lastAnimTime, 1000);
        EXPECT_EQ(scene->pointLight->position.x, light.x);
        EXPECT_EQ(scene->pointLight->position.z, light.z);
        EXPECT_EQ(scene->figure->position.y, bob);
        EXPECT_EQ(scene->camera.position.x, eye.x);
        EXPECT_EQ(scene->camera.position.z, eye.z);
    }
    scene->pauseAnimation = false;
    scene->animate(5000);
    EXPECT_EQ(scene->lastAnimTime, 5000);
    // After unpausing, the bob is evaluated at the new time: 0.3·sin(10) at 5 seconds.
    EXPECT_NEAR(scene->figure->position.y, 0.3f * std::sin(10.0f), 1e-6f);
}

TEST_F(NoSpheresTest, PausedBeforeTheFirstFrameUsesTimeZero) {
    scene->pauseAnimation = true;
    // With nothing placed before the pause, the scene is evaluated at time zero: no bob, and the
    // light at z = 2.
    scene->animate(12000);
    EXPECT_EQ(scene->figure->position.y, 0.0f);
    EXPECT_NEAR(scene->pointLight->position.z, 2.0f, 1e-6f);
}

TEST_F(NoSpheresTest, FigureShowsPurpleBallWhiteRingAndRedCrescent) {
    scene->animate(0);
    ORV_primitiveCSGUnion* figure = scene->figure;
    // From above: the top of the purple ball.
    SurfaceHit hit;
    // The ray runs down from y = -5 and hits at distance 4, so the ball's top is at y = -1. That
    // gives the ball radius 1, and its material has blue 0.9.
    EXPECT_NEAR(probe(figure, {0.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, nullptr, &hit), 4.0f, 1e-4f);
    EXPECT_EQ(figure->getMaterial(hit)->color.b, 0.9f);
    // From below, under the crescent's tip: red.
    EXPECT_NEAR(probe(figure, {0.7f, 1.9f, 0.05f}, {0.0f, -1.0f, 0.001f}, nullptr, &hit), 1.421f, 2e-3f);
    EXPECT_EQ(figure->getMaterial(hit)->color.g, 0.2f);
    EXPECT_EQ(figure->getMaterial(hit)->color.r, 1.0f);
    // Bobbing moves the whole figure and its bound.
    scene->animate(785);
    // The 0.3 bob lengthens the same downward ray by 0.3, so the ray still finds the moved figure.
    EXPECT_NEAR(probe(figure, {0.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), 4.3f, 1e-3f);
}

TEST_F(NoSpheresTest, PostStandsOnTheFloorAndTheSignFacesTheBall) {
    ORV_primitiveBase* post = scene->generalObjects[1];
    ORV_primitiveBase* sign = scene->generalObjects[2];
    // A slight slope in y: a ray parallel to the end caps would not see them.
    const Vector3 alongZ = {0.0f, 0.001f, 1.0f};
    // Rays along z at x = 4 hit the post at 4.9 for y = -0.9 and y = 1.9 and miss at y = -1.1 and
    // y = 2.1. So the post reaches from just above y = -1 down to the floor at y = 2.
    EXPECT_NEAR(probe(post, {4.0f, -0.9f, -5.0f}, alongZ), 4.9f, 1e-3f);
    EXPECT_NEAR(probe(post, {4.0f, 1.9f, -5.0f}, alongZ), 4.9f, 1e-3f);
    EXPECT_LT(probe(post, {4.0f, -1.1f, -5.0f}, alongZ), 0.0f);
    EXPECT_LT(probe(post, {4.0f, 2.1f, -5.0f}, alongZ), 0.0f);

    // Seen from the ball, the face at x = 3.845 shows the picture.
    Vector3 normal;
    SurfaceHit hit;
    // A ray from near the ball along +x meets the sign's near face after 1.845, at x = 3.845.
    const float t = probe(sign, {2.0f, -0.1f, 0.05f}, {1.0f, 0.01f, 0.002f}, nullptr, &hit);
    ASSERT_GT(t, 0.0f);
    EXPECT_NEAR(t, 1.845f, 1e-3f);
    EXPECT_EQ(sign->getMaterial(hit)->texture, scene->signTexture);
    // The negative u scale of -0.588 mirrors the picture across the face.
    EXPECT_EQ(sign->getMaterial(hit)->textureScale.u, -0.588f);
    sign->getNormal(hit, {3.845f, -0.08f, 0.054f}, normal);
    // The face's normal points along -x, back towards the ball.
    EXPECT_NEAR(normal.x, -1.0f, 1e-5f);
    // From behind: the plain sign material.
    EXPECT_GT(probe(sign, {6.0f, -0.1f, 0.05f}, {-1.0f, 0.01f, 0.002f}, nullptr, &hit), 0.0f);
    EXPECT_EQ(sign->getMaterial(hit)->texture, nullptr);
    // Rounded corners: the plate's corner lies outside the rounding sphere.
    EXPECT_LT(probe(sign, {2.0f, -0.8f, 0.8f}, {1.0f, 0.01f, 0.002f}), 0.0f);
    EXPECT_GT(probe(sign, {2.0f, -0.8f, 0.0f}, {1.0f, 0.01f, 0.002f}), 0.0f);
}

TEST_F(NoSpheresTest, DestructionUnregistersCheckerThenSignThenFlare) {
    ORV_textureBitmap* checker = scene->floorTexture;
    ORV_textureBitmap* picture = scene->signTexture;
    ORV_textureBitmap* flare = scene->flareTexture;
    // build registers three textures: the checker second and the picture third.
    ASSERT_EQ(viewport.registered.size(), 3u);
    EXPECT_EQ(viewport.registered[1], checker);
    EXPECT_EQ(viewport.registered[2], picture);
    // Destroying the scene releases the checker, then the picture, then the flare, in that order.
    scene.reset();
    ASSERT_EQ(viewport.unregistered.size(), 3u);
    EXPECT_EQ(viewport.unregistered[0], checker);
    EXPECT_EQ(viewport.unregistered[1], picture);
    EXPECT_EQ(viewport.unregistered[2], flare);
}

TEST_F(NoSpheresTest, CameraPathKeepsBallAndSignInViewAboveTheFloor) {
    ASSERT_GT(scene->cameraPath.count, 2) << "data/13.zdf";
    const int window = sceneWindowMs("cliche");
    // The camera is sampled every 250 ms across the scene's window, which sceneWindowMs looks up
    // by name.
    for (int t = 1; t <= window; t += 250) {
        scene->animate(t);
        const Vector3 eye = scene->camera.position;
        // The ball's centre moves with the bob, so the distance check uses the bobbed y.
        const Vector3 ball = {0.0f, scene->figure->position.y, 0.0f};
        const Vector3 signCentre = {3.85f, 0.0f, 0.0f};
        // Clear of the ball, the post and the sign, above the floor.
        EXPECT_GT(distance(eye, ball), 2.0f) << t;
        EXPECT_GT(distance(eye, signCentre), 1.8f) << t;
        // Keeping y < 1.5 holds the eye at least 0.5 above the floor at y = 2.
        EXPECT_LT(eye.y, 1.5f) << t;
        expectInViewUpright(*scene, ball, 0.4f, 0.3f, t);
    }
}

TEST_F(NoSpheresTest, FrameShowsPurpleFogAboveTheCheckerFloor) {
    renderAt(*scene, viewport, 2000);
    // The sky is the fog colour (0.5, 0.2, 0.7).
    EXPECT_EQ(viewport.pixel(0, 0), toPixelValue({0.5f, 0.2f, 0.7f}));
    // Near the camera the floor shows both kinds of squares.
    int darkest = 255, palest = 0;
    // The green channel along the second row from the bottom takes both a low and a high value, so
    // both kinds of checker square are in view.
    for (int x = 0; x < viewport.width; ++x) {
        const int g = green(viewport.pixel(x, viewport.height - 2));
        darkest = std::min(darkest, g);
        palest = std::max(palest, g);
    }
    EXPECT_LT(darkest, 80);
    EXPECT_GT(palest, 160);
}
