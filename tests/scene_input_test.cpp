#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/keycodes.h"
#include "display/viewport.h"
#include "show/keyboard_control.h"
#include "tests/support/scene_fixture.h"
#include "tracer/scene.h"

namespace {

// Runs each test with a fresh scratch directory as the current one and as
// the user's data folder (the recorder writes into orvanel2/paths/ there),
// with key tables of its own.
class KeyControls : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        if (const char* data = std::getenv("XDG_DATA_HOME")) savedDataHome = data;
        scratch = std::filesystem::path(::testing::TempDir()) / "scene_input_test";
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
        setenv("XDG_DATA_HOME", scratch.c_str(), 1);
        recordFolder = (scratch / "orvanel2" / "paths").string();
        recordFile = recordFolder + "/default.pth";
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(scratch);
        if (savedDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    }
    // The recorded file, read back.
    bool loadRecorded(CameraPath& saved) const { return saved.load((recordFolder + "/").c_str(), "default.pth"); }

    ORV_scene scene;
    KeyTables keyTables;
    ORV_keyboardControl keys{keyTables};
    std::filesystem::path previous, scratch;
    std::string savedDataHome, recordFolder, recordFile;
};

void expectNear(const Vector3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST_F(KeyControls, PressesAreConsumedOnePerFrame) {
    keyTables.keyPressCount[KEY_P] = 3;   // P pressed three times between two frames
    keyTables.keyPressCount[KEY_L] = 2;   // L twice
    keyTables.keyPressCount[KEY_F1] = 1;  // F1 once
    scene.camera.position = {1, 2, 3};

    keys.apply(scene, 100);
    EXPECT_EQ(keys.recordedPath(scene).count, 1);
    EXPECT_TRUE(keys.recordedPath(scene).closed);
    EXPECT_EQ(keyTables.keyPressCount[KEY_P], 2);
    EXPECT_TRUE(scene.pauseAnimation);
    EXPECT_TRUE(scene.showSamples);

    scene.camera.position = {4, 5, 6};
    keys.apply(scene, 200);
    EXPECT_EQ(keys.recordedPath(scene).count, 2);
    EXPECT_FALSE(scene.pauseAnimation) << "the second L press toggles back";
    EXPECT_TRUE(scene.showSamples);

    keys.apply(scene, 300);
    keys.apply(scene, 400);
    EXPECT_EQ(keys.recordedPath(scene).count, 3);
    EXPECT_EQ(keyTables.keyPressCount[KEY_P], 0);
    EXPECT_EQ(keys.recordedPath(scene).keys[0]->time, 100);
    EXPECT_EQ(keys.recordedPath(scene).keys[1]->position.x, 4.0f);
    EXPECT_EQ(keys.recordedPath(scene).keys[2]->time, 300);

    // The file was rewritten after every key; the folders were made for it,
    // and nothing was written into the current folder.
    CameraPath saved;
    ASSERT_TRUE(loadRecorded(saved));
    EXPECT_FALSE(std::filesystem::exists("paths"));
    EXPECT_EQ(saved.count, 3);
    EXPECT_TRUE(saved.closed);
    EXPECT_EQ(saved.keys[2]->position.z, 6.0f);
}

TEST_F(KeyControls, RecordingTellsWhereTheKeysGoOnceAndWhyOneWasNotSaved) {
    keyTables.keyPressCount[KEY_P] = 1;
    ::testing::internal::CaptureStderr();
    keys.apply(scene, 1500);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "orvanel2: camera keys written to " + recordFile + "\norvanel2: camera key 1 at 1500 ms saved\n");
    keyTables.keyPressCount[KEY_P] = 1;
    ::testing::internal::CaptureStderr();
    keys.apply(scene, 2000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orvanel2: camera key 2 at 2000 ms saved\n");

    // A file where the folder should be: the key stays in memory, and the reason is told.
    std::filesystem::remove_all(recordFolder);
    std::FILE* blocker = std::fopen(recordFolder.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    keyTables.keyPressCount[KEY_P] = 1;
    ::testing::internal::CaptureStderr();
    keys.apply(scene, 2500);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        told.rfind(
            "orvanel2: camera key 3 not saved: " + recordFile + ": cannot make the folder " + recordFolder + " (", 0),
        0u)
        << told;
    EXPECT_NE(told.find("(the keys are kept until the show ends)"), std::string::npos) << told;
    EXPECT_EQ(keys.recordedPath(scene).count, 3);
}

TEST_F(KeyControls, EachSceneRecordsAPathOfItsOwn) {
    ORV_scene other;
    other.camera.position = {7, 8, 9};
    keyTables.keyPressCount[KEY_P] = 1;
    keys.apply(scene, 100);
    keyTables.keyPressCount[KEY_P] = 1;
    ::testing::internal::CaptureStderr();
    keys.apply(other, 200);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orvanel2: camera key 1 at 200 ms saved\n");
    EXPECT_EQ(keys.recordedPath(scene).count, 1);
    ASSERT_EQ(keys.recordedPath(other).count, 1);
    EXPECT_EQ(keys.recordedPath(other).keys[0]->time, 200);

    // The file holds the path of the scene that recorded last.
    CameraPath saved;
    ASSERT_TRUE(loadRecorded(saved));
    ASSERT_EQ(saved.count, 1);
    EXPECT_EQ(saved.keys[0]->position.x, 7.0f);
}

TEST_F(KeyControls, HeldKeysTurnAndMoveRelativeToTheCamera) {
    // Z: forward along +z.
    keyTables.keyDown[KEY_Z] = 1;
    keys.apply(scene, 0);
    expectNear(scene.camera.position, 0, 0, 0.25f, "forward");
    keyTables.keyDown[KEY_Z] = 0;

    // D: strafe right (+x); F: rise down the screen (+y).
    keyTables.keyDown[KEY_D] = 1;
    keyTables.keyDown[KEY_F] = 1;
    keys.apply(scene, 0);
    expectNear(scene.camera.position, 0.25f, 0.25f, 0.25f, "strafe and rise");
    keyTables.keyDown[KEY_D] = 0;
    keyTables.keyDown[KEY_F] = 0;

    // Left arrow: one degree of yaw per frame, multiplied on the left.
    keyTables.keyDown[KEY_LEFT] = 1;
    for (int frame = 0; frame < 90; ++frame) keys.apply(scene, 0);
    keyTables.keyDown[KEY_LEFT] = 0;
    Quaternion q = scene.camera.orientation;
    const Vector3 forward = forwardAxis(q);
    // Ninety degrees about y turns the view from +z to -x.
    expectNear(forward, -1, 0, 0, "after yaw");
    // Moving forward now goes along the new view direction.
    keyTables.keyDown[KEY_S] = 1;  // S: backwards
    keys.apply(scene, 0);
    keyTables.keyDown[KEY_S] = 0;
    EXPECT_NEAR(scene.camera.position.x, 0.5f, 1e-4f);

    // Opposite keys cancel.
    const Quaternion before = scene.camera.orientation;
    for (int key : {KEY_UP, KEY_DOWN, KEY_A, KEY_E, KEY_Q, KEY_D, KEY_R, KEY_F, KEY_RIGHT, KEY_LEFT})
        keyTables.keyDown[key] = 1;
    const Vector3 at = scene.camera.position;
    keys.apply(scene, 0);
    expectNear(scene.camera.position, at.x, at.y, at.z, "cancelling moves");
    EXPECT_NEAR(std::fabs(scene.camera.orientation.w * before.w + scene.camera.orientation.x * before.x +
                          scene.camera.orientation.y * before.y + scene.camera.orientation.z * before.z),
                1.0f, 1e-4f);
    EXPECT_EQ(keys.recordedPath(scene).count, 0);
}

}  // namespace
