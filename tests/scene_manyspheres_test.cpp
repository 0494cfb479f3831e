// The intro backdrop: what build registers, how animate moves the light, the
// figure and the camera, and the frozen time while the animation is paused.
#include <cmath>

#include "display/keycodes.h"
#include "geometry/csgdiff.h"
#include "geometry/csgunion.h"
#include "geometry/sphere.h"
#include "scenes/scene_manyspheres.h"
#include "show/keyboard_control.h"
#include "tests/support/scene_fixture.h"
#include "tracer/light.h"

using namespace testsupport;

namespace {

// Each test gets a freshly built scene as a fixture member. The base SetUp runs before prepare, so
// the fixture's own state already exists when the scene is prepared.
class ManySpheresTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        prepare(scene);
    }
    sceneManySpheres scene;
};

TEST_F(ManySpheresTest, BuildRegistersTheRingThenTheFigureAndOneLight) {
    // There are 100 ring spheres plus the figure, making 101 objects. Objects 0 to 99 are the
    // spheres in order and object 100 is the figure, which is also the only general object.
    ASSERT_EQ(scene.spheres.count, 100);
    ASSERT_EQ(scene.objects.count, 101);
    ASSERT_EQ(scene.generalObjects.count, 1);
    EXPECT_EQ(scene.planes.count, 0);
    EXPECT_EQ(scene.generalObjects[0], scene.emblem);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(scene.objects[i], scene.spheres[i]) << i;
        // No ring sphere casts a shadow, so shadow rays only have to test against the figure.
        EXPECT_FALSE(scene.spheres[i]->castsShadows) << i;
        EXPECT_FLOAT_EQ(scene.spheres[i]->radius(), 0.15f);
    }
    EXPECT_EQ(scene.objects[100], scene.emblem);
    // The figure is the only registered primitive that casts shadows.
    EXPECT_TRUE(scene.emblem->castsShadows);
    ASSERT_EQ(scene.lights.count, 1);
    EXPECT_EQ(scene.lights[0], scene.pointLight);
    // The light's range is 80 units and its attenuation is 0.002.
    EXPECT_FLOAT_EQ(scene.pointLight->range(), 80.0f);
    EXPECT_FLOAT_EQ(scene.pointLight->attenuation(), 0.002f);
    EXPECT_FALSE(scene.fogEnabled);
    EXPECT_TRUE(scene.problems().empty());
}

TEST_F(ManySpheresTest, RingColoursRunThroughTheSpectrum) {
    struct Case {
        int i;
        Vector3 position;
        ColorRGB color;
    };
    // The ring lies in the y = 0 plane on a circle of radius 4. Every 25 spheres make a quarter
    // turn from +z towards +x, which is 3.6 degrees per sphere, and the colour changes along the
    // way. The tolerance of 2e-6 allows for float rounding in the sine and cosine.
    const Case cases[] = {
        {0, {0, 0, 4}, {0.5f, 1.0f, 0.5f}},
        {25, {4, 0, 0}, {1.0f, 0.5f, 0.0f}},
        {50, {0, 0, -4}, {0.5f, 0.0f, 0.5f}},
        {75, {-4, 0, 0}, {0.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        const ORV_primitiveSphere* s = scene.spheres[c.i];
        expectNear(s->position, c.position, 2e-6f);
        const ORV_material& m = s->material;
        EXPECT_NEAR(m.color.r, c.color.r, 1e-6f) << c.i;
        EXPECT_NEAR(m.color.g, c.color.g, 1e-6f) << c.i;
        EXPECT_NEAR(m.color.b, c.color.b, 1e-6f) << c.i;
        EXPECT_FLOAT_EQ(m.ambient, 0.2f);
        EXPECT_FALSE(m.hasSpecular());
        EXPECT_FALSE(m.hasReflection());
    }
}

// The walk fills pieces[0] with U1's operandA and pieces[k] with Uk's operandB. Pieces 0 to 4 are
// then the five bars (CSG differences) and pieces 5 to 10 the six joint spheres: 11 pieces in all
// for 10 unions.
TEST_F(ManySpheresTest, FigureIsAChainOfTenUnionsOverFiveBarsAndSixJoints) {
    // Walk down the chain: U10's operandB is piece 11, ..., U1 holds pieces 1 and 2.
    const Vector3 joints[] = {{1, 0, 2}, {-1, 0, 2}, {-1, 0, 0.2f}, {1.2f, 0, 0.2f}, {1.2f, 0, -2}, {-1.2f, 0, -2}};
    const Vector3 bars[] = {{0, 0, 2}, {-1, 0, 1.1f}, {0, 0, 0.2f}, {1.2f, 0, -0.9f}, {0, 0, -2}};
    ORV_primitiveBase* pieces[11] = {};
    ORV_primitiveBase* node = scene.emblem;
    // The walk goes from U10 down to U1, and each union's operandA is the next union down the
    // chain.
    for (int k = 10; k >= 1; --k) {
        auto* u = dynamic_cast<ORV_primitiveCSGUnion*>(node);
        ASSERT_NE(u, nullptr) << "U" << k;
        EXPECT_FALSE(u->operandA == nullptr);
        pieces[k] = u->operandB;
        node = u->operandA;
        // The unions keep identity placement; build places none of them.
        EXPECT_FALSE(u->orientationApplied) << "U" << k;
        expectNear(u->position, {0, 0, 0});
    }
    pieces[0] = node;
    for (int i = 0; i < 5; ++i) {
        auto* bar = dynamic_cast<ORV_primitiveCSGDiff*>(pieces[i]);
        ASSERT_NE(bar, nullptr) << "bar " << i + 1;
        expectNear(bar->position, bars[i]);
        EXPECT_FALSE(bar->castsShadows);
        EXPECT_FLOAT_EQ(bar->material.color.r, 0.8f);
    }
    for (int i = 0; i < 6; ++i) {
        auto* joint = dynamic_cast<ORV_primitiveSphere*>(pieces[5 + i]);
        ASSERT_NE(joint, nullptr) << "joint " << i + 1;
        expectNear(joint->position, joints[i]);
        EXPECT_FLOAT_EQ(joint->radius(), 0.2f);
        EXPECT_FALSE(joint->castsShadows);
    }
    // Bar 3 is built from z = -1.2 to 1 and turned so that it reaches from x = -1 to x = 1.2.
    Ray ray = {{-3.0f, 0.0f, 0.2f}, {1.0f, 0.0f, 0.0f}};
    HitList hits;
    reset(hits);
    QueryContext context;
    ASSERT_TRUE(pieces[2]->intersect(ray, hits, context));
    EXPECT_NEAR(hits.entries[0].entry, 2.0f, 1e-4f);
    EXPECT_NEAR(hits.entries[0].exit, 4.2f, 1e-4f);
}

TEST_F(ManySpheresTest, InitialCameraBeforeTheFirstFrame) {
    // This is the pose build leaves in place before animate is first called.
    expectNear(scene.camera.position, {-4, -2, -8});
    EXPECT_FLOAT_EQ(scene.camera.orientation.w, 0.960049f);
    EXPECT_FLOAT_EQ(scene.camera.orientation.z, -0.147525f);
}

TEST_F(ManySpheresTest, AnimateMovesLightAndTurnsTheFigure) {
    // At time 0 the light is at (2·sin 0, -3, 2·cos 0) = (0, -3, 2) and the figure has not turned.
    scene.animate(0);
    expectNear(scene.pointLight->position, {0, -3, 2}, 1e-6f);
    expectNear(scene.emblem->orientation, identityMatrix());

    // One second in, the light is at x = 2·sin 1 ≈ 1.683 and z = 2·cos 1.2 ≈ 0.725. The figure has
    // turned 1 radian about z.
    scene.animate(1000);
    expectNear(scene.pointLight->position, {2.0f * std::sin(1.0f), -3.0f, 2.0f * std::cos(1.2f)}, 1e-6f);
    expectNear(scene.pointLight->position, {1.683f, -3.0f, 0.725f}, 1e-3f);
    expectNear(scene.emblem->orientation, rotationZ(1.0f));
    EXPECT_TRUE(scene.emblem->orientationApplied);
    // The stored inverse times the orientation must give the identity, so animate keeps both
    // matrices in step.
    Matrix3 back = scene.emblem->inverseOrientation;
    multiply(back, scene.emblem->orientation);
    expectNear(back, identityMatrix());
}

TEST_F(ManySpheresTest, PausedAnimationKeepsTheLastTime) {
    scene.animate(1000);
    const Vector3 light = scene.pointLight->position;
    const Matrix3 figure = scene.emblem->orientation;
    const Vector3 eye = scene.camera.position;
    scene.pauseAnimation = true;
    // The times include 1, which is earlier than 1000. While paused, neither a later nor an
    // earlier time moves anything, even by rounding (the tolerance is 0).
    for (int t : {5000, 20000, 1}) {
        scene.animate(t);
        expectNear(scene.pointLight->position, light, 0.0f);
        expectNear(scene.emblem->orientation, figure, 0.0f);
        expectNear(scene.camera.position, eye, 0.0f);
    }
    EXPECT_EQ(scene.lastAnimTime, 1000);
    scene.pauseAnimation = false;
    // Once unpaused, animate takes up the time it is given and records it.
    scene.animate(2000);
    EXPECT_EQ(scene.lastAnimTime, 2000);
}

TEST_F(ManySpheresTest, PausedFromTheStartUsesTimeZero) {
    scene.pauseAnimation = true;
    // With no frame placed before the pause, animate places everything at time zero, whatever time
    // it is given.
    scene.animate(7000);
    expectNear(scene.pointLight->position, {0, -3, 2}, 1e-6f);
    expectNear(scene.emblem->orientation, identityMatrix());
}

TEST_F(ManySpheresTest, CameraFollowsItsPathFromTheFirstCamera) {
    // The failure message names the data file the camera path comes from.
    ASSERT_GT(scene.cameraPath.count, 1) << "data/12.zdf";
    // The path lasts the whole window (the last key lies at or after its end).
    EXPECT_GE(scene.cameraPath.keys[scene.cameraPath.count - 1]->time, 38000);
    // At each sampled time the camera matches pathPose exactly, so animate takes the camera pose
    // straight from the path with no further change.
    for (int t : {0, 12345, 37999}) {
        scene.animate(t);
        const PathKey key = pathPose(scene.cameraPath, t);
        expectNear(scene.camera.position, key.position, 0.0f);
        EXPECT_EQ(scene.camera.orientation.w, key.orientation.w);
    }
    // It starts at the first camera of build.
    scene.animate(0);
    // Matching build's camera at time 0 ties the start of the path to the initial camera.
    expectNear(scene.camera.position, {-4, -2, -8}, 1e-5f);
}

TEST_F(ManySpheresTest, NoKeyboardControlsInTheIntro) {
    // The run installs the viewer's keys on every scene; the intro never calls them.
    ORV_keyboardControl keys{keyTables};
    scene.setControl(&keys);
    // One held key and one counted press are set up before the frame.
    keyTables.keyDown[KEY_Z] = 1;  // forward
    keyTables.keyPressCount[KEY_F1] = 1;
    scene.animate(500);
    const PathKey key = pathPose(scene.cameraPath, 500);
    expectNear(scene.camera.position, key.position, 0.0f);
    // After the frame the camera is still on its path, showSamples is unchanged and the F1 press
    // count is still 1, so the intro never reads the keys.
    EXPECT_FALSE(scene.showSamples);
    EXPECT_EQ(keyTables.keyPressCount[KEY_F1], 1);
}

TEST_F(ManySpheresTest, DestructionUnregistersOnlyTheFlareImage) {
    // A second scene is built on the fixture's viewport and deleted inside the test. The change in
    // the unregistered list can then be measured against the count recorded before the delete.
    auto* other = new sceneManySpheres();
    other->setViewport(&viewport);
    other->build();
    const size_t before = viewport.unregistered.size();
    ORV_textureBitmap* flare = other->flareTexture;
    delete other;
    // Deleting the scene releases exactly one image, the flare texture.
    ASSERT_EQ(viewport.unregistered.size(), before + 1);
    EXPECT_EQ(viewport.unregistered.back(), flare);
}

}  // namespace
