#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/csgdiff.h"
#include "geometry/csgunion.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_exectoy.h"
#include "surface/texture.h"
#include "tests/support/scene_fixture.h"
#include "tracer/light.h"

using namespace testsupport;

namespace {

class ExectoyTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = std::make_unique<sceneExectoy>();
        prepare(*scene);
    }
    std::unique_ptr<sceneExectoy> scene;
};

}  // namespace

TEST_F(ExectoyTest, BuildRegistersFloorGimbalPostsAndRodsInOrder) {
    ASSERT_EQ(scene->planes.count, 1);
    EXPECT_EQ(scene->objects[0], scene->planes[0]);
    EXPECT_FALSE(scene->planes[0]->castsShadows);
    EXPECT_EQ(scene->spheres.count, 0);
    ASSERT_EQ(scene->generalObjects.count, 5);
    EXPECT_EQ(scene->generalObjects[0], scene->gimbal);
    ASSERT_EQ(scene->objects.count, 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scene->objects[i + 1], scene->generalObjects[i]);
    ASSERT_EQ(scene->lights.count, 1);
    EXPECT_EQ(scene->lights[0], scene->pointLight);
    EXPECT_EQ(scene->pointLight->range(), 80.0f);
    EXPECT_EQ(scene->pointLight->attenuation(), 0.002f);
    EXPECT_FALSE(scene->fogEnabled);

    // Posts (0.5 thick, dark red) and rods (0.1 thick, metal), left first.
    const Vector3 placements[4] = {{-6.3f, 0.0f, 0.0f}, {6.3f, 0.0f, 0.0f}, {-6.8f, -6.5f, 0.0f}, {6.8f, -6.5f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        ORV_primitiveBase* part = scene->generalObjects[i + 1];
        EXPECT_NE(dynamic_cast<ORV_primitiveCSGDiff*>(part), nullptr);
        EXPECT_EQ(part->position.x, placements[i].x) << i;
        EXPECT_EQ(part->position.y, placements[i].y) << i;
        EXPECT_TRUE(part->castsShadows);
    }
    EXPECT_EQ(scene->generalObjects[1]->material.color.r, 0.6f);
    EXPECT_EQ(scene->generalObjects[3]->material.color.r, 0.2f);
    EXPECT_EQ(scene->generalObjects[3]->material.reflection(), 0.7f);

    // The floor shows the image from data/1.zdf at 0.2 per unit.
    ORV_material* floor = &scene->planes[0]->material;
    EXPECT_EQ(floor->texture, scene->floorTexture);
    EXPECT_EQ(floor->textureScale.u, 0.2f);
    EXPECT_EQ(floor->ambient, 0.05f);
    EXPECT_FALSE(floor->hasSpecular());
    EXPECT_TRUE(scene->floorTexture->hasPixels());
}

TEST_F(ExectoyTest, BuildLeavesTheGimbalAtTheOriginAndTheCameraAtItsStart) {
    EXPECT_EQ(scene->gimbal->position.y, 0.0f);
    EXPECT_EQ(scene->camera.position.y, -5.0f);
    EXPECT_EQ(scene->camera.position.z, -20.0f);
    EXPECT_EQ(scene->camera.orientation.w, 1.0f);
    // The bounding sphere is the gimbal's own, 6.1 around its origin.
    ASSERT_NE(scene->gimbal->boundingSphere, nullptr);
    EXPECT_EQ(scene->gimbal->boundingSphere->radius(), 6.1f);
}

TEST_F(ExectoyTest, PostsStandOnTheFloorAndRodsReachTheOuterRing) {
    ORV_primitiveBase* leftPost = scene->generalObjects[1];
    ORV_primitiveBase* leftRod = scene->generalObjects[3];
    ORV_primitiveBase* rightRod = scene->generalObjects[4];
    // A slight slope in y: a ray parallel to the end caps would not see them.
    const Vector3 alongZ = {0.0f, 0.001f, 1.0f};
    // Height 7 above the floor, not below it.
    EXPECT_NEAR(probe(leftPost, {-6.3f, -6.9f, -5.0f}, alongZ), 4.5f, 1e-3f);
    EXPECT_LT(probe(leftPost, {-6.3f, -7.1f, -5.0f}, alongZ), 0.0f);
    EXPECT_LT(probe(leftPost, {-6.3f, 0.5f, -5.0f}, alongZ), 0.0f);
    // The rods run at height 6.5 from x = -/+6.8 to -/+5.3.
    // A slight slope in x: a ray parallel to the end caps would not see them.
    const Vector3 down = {0.01f, 1.0f, 0.0f};
    EXPECT_GT(probe(leftRod, {-6.0f, -8.0f, 0.0f}, down), 0.0f);
    EXPECT_LT(probe(leftRod, {-5.2f, -8.0f, 0.0f}, down), 0.0f);
    EXPECT_LT(probe(leftRod, {-6.9f, -8.0f, 0.0f}, down), 0.0f);
    EXPECT_GT(probe(rightRod, {6.0f, -8.0f, 0.0f}, down), 0.0f);
    EXPECT_LT(probe(rightRod, {5.2f, -8.0f, 0.0f}, down), 0.0f);
}

TEST_F(ExectoyTest, AnimateAtZeroHangsTheUnturnedGimbalAndPlacesTheLight) {
    scene->animate(0);
    const Vector3 light = scene->pointLight->position;
    EXPECT_NEAR(light.x, 0.0f, 1e-6f);
    EXPECT_EQ(light.y, -16.0f);
    EXPECT_NEAR(light.z, -1.0f, 1e-6f);
    EXPECT_EQ(scene->gimbal->position.y, -6.5f);
    expectNear(scene->gimbal->orientation, identityMatrix(), "gimbal");
    expectNear(scene->rotor->orientation, identityMatrix(), "rotor");
    // The rotor's frame, the union with the outer ring, keeps its -45 degrees.
    auto* tilted = dynamic_cast<ORV_primitiveCSGUnion*>(scene->gimbal->operandA);
    ASSERT_NE(tilted, nullptr);
    EXPECT_EQ(tilted->operandA, scene->rotor);
    expectNear(tilted->orientation, rotationZ(-0.7853982f), "outer ring frame");
}

TEST_F(ExectoyTest, RotorSpinsAndGimbalTipsWithTime) {
    const struct {
        int t;
        float a;
    } cases[] = {{1000, 1.0f}, {5237, 5.237f}, {20944, 20.944f}, {36999, 36.999f}};
    for (const auto& c : cases) {
        scene->animate(c.t);
        expectNear(scene->rotor->orientation, rotationY(0.5f * c.a), "rotor");
        expectNear(scene->gimbal->orientation, rotationX(0.3f * c.a), "gimbal");
        EXPECT_EQ(scene->gimbal->position.y, -6.5f);
        EXPECT_NEAR(scene->pointLight->position.x, 2.0f * std::sin(c.a), 1e-5f) << c.t;
        EXPECT_NEAR(scene->pointLight->position.z, 2.0f * std::cos(1.2f * c.a) - 3.0f, 1e-5f) << c.t;
    }
}

TEST_F(ExectoyTest, BoundingSphereFollowsTheGimbal) {
    scene->animate(0);
    const Vector3 alongZ = {0.0f, 0.0f, 1.0f};
    // Through the hanging centre the first thing met is the small ball at the
    // near end of the rotor's axle; above the rim, the knob.
    // The combination answers with the material of the surface it found.
    SurfaceHit hit;
    EXPECT_NEAR(probe(scene->gimbal, {0.0f, -6.5f, -20.0f}, alongZ, nullptr, &hit), 15.15f, 1e-3f);
    EXPECT_EQ(scene->gimbal->getMaterial(hit)->color.b, 0.6f);  // purple
    const ORV_primitiveBase* surface = nullptr;
    EXPECT_NEAR(probe(scene->gimbal, {0.0f, -12.3f, -20.0f}, alongZ, &surface, &hit), 19.7f, 1e-3f);
    EXPECT_EQ(surface, scene->gimbal->operandB);                // the knob
    EXPECT_EQ(scene->gimbal->getMaterial(hit)->color.b, 0.2f);  // metal
    // Nothing of the gimbal is tested outside its bound.
    EXPECT_LT(probe(scene->gimbal, {0.0f, -12.7f, -20.0f}, alongZ), 0.0f);
    // Before the first frame the gimbal sits at the origin, half under the floor.
    sceneExectoy fresh;
    prepare(fresh);
    EXPECT_NEAR(probe(fresh.gimbal, {0.0f, 0.0f, -20.0f}, alongZ), 15.15f, 1e-3f);
}

TEST_F(ExectoyTest, DestructionUnregistersTheFloorImageBeforeTheFlareImage) {
    ORV_textureBitmap* floor = scene->floorTexture;
    ORV_textureBitmap* flare = scene->flareTexture;
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(viewport.registered.size(), 2u);
    EXPECT_EQ(viewport.registered[0], flare);
    EXPECT_EQ(viewport.registered[1], floor);
    scene.reset();
    ASSERT_EQ(viewport.unregistered.size(), 2u);
    EXPECT_EQ(viewport.unregistered[0], floor);
    EXPECT_EQ(viewport.unregistered[1], flare);
}

TEST_F(ExectoyTest, CameraPathKeepsTheToyInViewForTheWholeWindow) {
    ASSERT_GT(scene->cameraPath.count, 2) << "data/10.zdf";
    const int window = sceneWindowMs("executive-toy");
    for (int t = 1; t <= window; t += 250) {
        scene->animate(t);
        const Vector3 eye = scene->camera.position;
        const Vector3 centre = {0.0f, -6.5f, 0.0f};
        // Outside the toy's reach and above the floor.
        EXPECT_GT(distance(eye, centre), 7.5f) << t;
        EXPECT_LT(eye.y, -0.5f) << t;
        // The gimbal's centre well inside the picture, the camera upright.
        expectInViewUpright(*scene, centre, 0.3f, 0.25f, t);
    }
}

TEST_F(ExectoyTest, FrameShowsTheToyOverALitFloorUnderABlackSky) {
    renderAt(*scene, viewport, 2000);
    // Nothing above the toy (no fog): black.
    EXPECT_EQ(viewport.pixel(0, 0), 0u);
    // The wooden floor fills the bottom rows, warm (red over blue).
    const ColorRGB floor = meanOfRows(viewport, viewport.height - 4, viewport.height - 1);
    EXPECT_GT(floor.r, 20.0f);
    EXPECT_GT(floor.r, floor.b);
    // The gimbal's centre ball in the middle of the picture: purple metal.
    const uint32_t centre = viewport.pixel(viewport.width / 2, viewport.height / 2);
    EXPECT_GT(blue(centre), green(centre));
}
