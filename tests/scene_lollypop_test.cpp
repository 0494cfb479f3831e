// The lollipop scene: what build registers, the shared candy bump map and its
// failure, the light and camera in animate with the installed keyboard control
// acting on top of the path (none without it), and the textures given back to
// the viewport on destruction.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "display/keycodes.h"
#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "scenes/scene_lollypop.h"
#include "show/keyboard_control.h"
#include "surface/bumpmapbitmap.h"
#include "surface/texture.h"
#include "tests/support/scene_fixture.h"
#include "tracer/light.h"

using namespace testsupport;

namespace {

// Each test gets a built lollipop scene whose keyboard control reads the fixture's key tables, so
// every animate call applies held and pressed keys on top of the camera path.
class LollypopTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = std::make_unique<sceneLollypop>();
        prepare(*scene);
        // The viewer's keys, as the run installs them.
        scene->setControl(&keys);
    }
    // Every material of the two ball pieces, their operands included.
    std::vector<ORV_material*> candyMaterials() {
        // Entries 1 and 2 of generalObjects are the two ball pieces (entry 0 is the stick), giving
        // six materials: each piece's own and those of its two operands.
        std::vector<ORV_material*> out;
        for (int i = 1; i <= 2; ++i) {
            // The static_cast relies on both entries being CSG nodes, which the first test checks
            // with dynamic_cast.
            auto* piece = static_cast<ORV_primitiveCSGBase*>(scene->generalObjects[i]);
            out.push_back(&piece->material);
            out.push_back(&piece->operandA->material);
            out.push_back(&piece->operandB->material);
        }
        return out;
    }
    // Declared before scene, so keys is destroyed after it and the scene never outlives the
    // control it was given.
    ORV_keyboardControl keys{keyTables};
    std::unique_ptr<sceneLollypop> scene;
};

TEST_F(LollypopTest, BuildRegistersFloorStickAndBallPieces) {
    ASSERT_EQ(scene->planes.count, 1);
    EXPECT_EQ(scene->spheres.count, 0);
    ASSERT_EQ(scene->generalObjects.count, 3);
    // One object more than generalObjects, because the floor plane comes first in objects.
    ASSERT_EQ(scene->objects.count, 4);
    EXPECT_EQ(scene->objects[0], scene->planes[0]);
    // Stick, piece D, piece I in this order.
    EXPECT_NE(dynamic_cast<ORV_primitiveCSGDiff*>(scene->generalObjects[0]), nullptr);
    EXPECT_NE(dynamic_cast<ORV_primitiveCSGDiff*>(scene->generalObjects[1]), nullptr);
    EXPECT_NE(dynamic_cast<ORV_primitiveCSGInter*>(scene->generalObjects[2]), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene->objects[i + 1], scene->generalObjects[i]);
    ASSERT_EQ(scene->lights.count, 1);
    EXPECT_EQ(scene->lights[0], scene->pointLight);
    EXPECT_FALSE(scene->fogEnabled);

    // Floor: the solid y >= 2 facing up, textured, casting no shadow.
    const ORV_primitivePlane* floor = scene->planes[0];
    expectNear(floor->position, {0, 2, 0});
    // A normal of -y makes the solid lie at y >= 2; in this scene y grows downward, so the surface
    // faces up.
    expectNear(floor->worldNormal, {0, -1, 0});
    EXPECT_FALSE(floor->castsShadows);
    EXPECT_EQ(floor->material.texture, scene->floorTexture);
    // Placement of the pieces and the stick's tilt.
    expectNear(scene->generalObjects[1]->position, {0, 0.7f, 4});
    expectNear(scene->generalObjects[2]->position, {-2, 0.7f, 4});
    expectNear(scene->generalObjects[0]->position, {0, 1.25f, 0});
    // 0.1396263 rad is 8 degrees, tilting the stick backwards about x.
    expectNear(scene->generalObjects[0]->orientation, rotationX(-0.1396263f));
    EXPECT_EQ(scene->generalObjects[0]->material.texture, scene->stickTexture);
}

// Registration order differs from destruction order: flare, floor, stick, candy here, against
// floor, candy, stick, flare on destruction.
TEST_F(LollypopTest, TexturesRegisteredAfterTheFlareImage) {
    ASSERT_EQ(viewport.registered.size(), 4u);
    EXPECT_EQ(viewport.registered[0], scene->flareTexture);
    EXPECT_EQ(viewport.registered[1], scene->floorTexture);
    EXPECT_EQ(viewport.registered[2], scene->stickTexture);
    EXPECT_EQ(viewport.registered[3], scene->candyTexture);
    EXPECT_TRUE(scene->candyTexture->hasPixels());
}

TEST_F(LollypopTest, BallPiecesShareTheCandyBumpMap) {
    ASSERT_NE(scene->candyBumpmap, nullptr);
    for (ORV_material* m : candyMaterials()) {
        // One shared bump map object, compared by pointer, not a copy per material.
        EXPECT_EQ(m->bumpmap, scene->candyBumpmap);
        EXPECT_EQ(m->texture, scene->candyTexture);
        EXPECT_FLOAT_EQ(m->bumpScale.u, 2.0f);
        EXPECT_FLOAT_EQ(m->reflection(), 0.3f);
        EXPECT_FLOAT_EQ(m->specularPower(), 128.0f);
    }
    EXPECT_TRUE(scene->problems().empty());
}

// Runs a build in a copy of data/ that lacks the candy's height map.
TEST_F(LollypopTest, MissingHeightMapLeavesTheBallSmoothWithOneMessage) {
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
    // literal.
    char pattern[] = "/tmp/lollypop_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directory(dir / "data");
    // Every data entry except 4.zdf is linked into the copy, so only the candy height map is
    // missing and all other loads still succeed.
    for (const auto& entry : fs::directory_iterator(home / "data"))
        if (entry.path().filename() != "4.zdf")
            fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
    // The scene loads relative data/ paths, so the build must run with the copy as the current
    // folder.
    fs::current_path(dir);

    scene = std::make_unique<sceneLollypop>();
    prepare(*scene);
    // The folder is restored and removed before any ASSERT, so a failure cannot leave the process
    // inside a deleted directory.
    fs::current_path(home);
    fs::remove_all(dir);

    ASSERT_EQ(scene->problems().size(), 1u);
    // The message's first line, then the file and the cause; the file it is about.
    EXPECT_EQ(scene->problems()[0].text, "Error loading bumpmap\nheight map data/4.zdf: file not found");
    EXPECT_EQ(scene->problems()[0].file, "data/4.zdf");
    // The bump map object still exists; it is only left off the materials, which then shade
    // smooth.
    EXPECT_NE(scene->candyBumpmap, nullptr);
    for (ORV_material* m : candyMaterials()) EXPECT_EQ(m->bumpmap, nullptr);
}

TEST_F(LollypopTest, AnimateMovesTheLightAndPutsTheCameraOnItsPath) {
    // At t = 0 the light is at (2 sin 0, -3, 2 cos 0) = (0, -3, 2); at 1000 ms the angle is 1
    // second.
    scene->animate(0);
    expectNear(scene->pointLight->position, {0, -3, 2}, 1e-6f);
    scene->animate(1000);
    expectNear(scene->pointLight->position, {2.0f * std::sin(1.0f), -3.0f, 2.0f * std::cos(1.2f)}, 1e-6f);

    ASSERT_GT(scene->cameraPath.count, 1) << "data/11.zdf";
    const int window = sceneWindowMs("rarav-ovuvazuzi");
    // The last key must reach the window's end so that the final sampled time still lies on the
    // path.
    EXPECT_GE(scene->cameraPath.keys[scene->cameraPath.count - 1]->time, window);
    for (int t : {1, 18000, window}) {
        scene->animate(t);
        const PathKey key = pathPose(scene->cameraPath, t);
        // Zero tolerance: with no keys held, animate puts the path pose on the camera exactly.
        expectNear(scene->camera.position, key.position, 0.0f);
        EXPECT_EQ(scene->camera.orientation.x, key.orientation.x);
    }
}

TEST_F(LollypopTest, HeldKeyShiftsTheViewFromThePathWithoutAccumulating) {
    const int t = 5000;
    const PathKey key = pathPose(scene->cameraPath, t);
    Quaternion q = key.orientation;
    const Vector3 forward = forwardAxis(q);
    keyTables.keyDown[KEY_Z] = 1;
    // Three frames at the same time all show one 0.25 step along the view, so the offset is
    // measured from the path pose each frame rather than added up.
    for (int frame = 0; frame < 3; ++frame) {
        scene->animate(t);
        expectNear(scene->camera.position,
                   {key.position.x + 0.25f * forward.x, key.position.y + 0.25f * forward.y,
                    key.position.z + 0.25f * forward.z},
                   1e-5f);
    }
    keyTables.keyDown[KEY_Z] = 0;
    scene->animate(t);
    // Releasing the key returns the camera exactly to the path.
    expectNear(scene->camera.position, key.position, 0.0f);
}

TEST_F(LollypopTest, PressedKeysToggleSampleViewAndPauseWhichThisSceneIgnores) {
    keyTables.keyPressCount[KEY_F1] = 1;
    keyTables.keyPressCount[KEY_L] = 1;
    scene->animate(1000);
    EXPECT_TRUE(scene->showSamples);
    EXPECT_TRUE(scene->pauseAnimation);
    // Each animate consumes one press, so the single F1 press drops to zero.
    EXPECT_EQ(keyTables.keyPressCount[KEY_F1], 0);
    // The light keeps moving although the pause flag is set.
    scene->animate(2000);
    // At 2000 ms the angle is 2: x = 2 sin 2, z = 2 cos 2.4, the same formula as if not paused.
    expectNear(scene->pointLight->position, {2.0f * std::sin(2.0f), -3.0f, 2.0f * std::cos(2.4f)}, 1e-6f);
}

TEST_F(LollypopTest, WithoutAControlTheKeysDoNothing) {
    scene->setControl(nullptr);
    keyTables.keyDown[KEY_Z] = 1;
    keyTables.keyPressCount[KEY_F1] = 1;
    scene->animate(5000);
    expectNear(scene->camera.position, pathPose(scene->cameraPath, 5000).position, 0.0f);
    EXPECT_FALSE(scene->showSamples);
    // With no control the press is not consumed and stays at 1.
    EXPECT_EQ(keyTables.keyPressCount[KEY_F1], 1);
}

TEST_F(LollypopTest, DestructionUnregistersFloorCandyStickThenTheFlare) {
    ORV_textureBitmap* floor = scene->floorTexture;
    ORV_textureBitmap* candy = scene->candyTexture;
    ORV_textureBitmap* stick = scene->stickTexture;
    ORV_textureBitmap* flare = scene->flareTexture;
    scene.reset();
    ASSERT_EQ(viewport.unregistered.size(), 4u);
    EXPECT_EQ(viewport.unregistered[0], floor);
    EXPECT_EQ(viewport.unregistered[1], candy);
    EXPECT_EQ(viewport.unregistered[2], stick);
    EXPECT_EQ(viewport.unregistered[3], flare);
}

TEST_F(LollypopTest, UnbuiltSceneUnregistersNothing) {
    // Replacing the built scene unregisters its four textures; clearing the list afterwards counts
    // only what the unbuilt scene gives back.
    scene = std::make_unique<sceneLollypop>();
    viewport.unregistered.clear();
    scene->setViewport(&viewport);
    scene.reset();
    EXPECT_TRUE(viewport.unregistered.empty());
}

}  // namespace
