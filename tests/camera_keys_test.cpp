// The path-authoring helper of the data tools: look-at orientations in the
// camera's conventions, hemisphere alignment and the key timing of paths.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tools/lib/camera_keys.h"

namespace {

struct LookCase {
    Vector3 eye, target;
    float roll;
};

// Columns of toMatrix: camera right, down and forward in world space.
void columns(Quaternion q, Vector3& right, Vector3& down, Vector3& forward) {
    Matrix3 m;
    toMatrix(q, m);
    right = {m.m[0], m.m[3], m.m[6]};
    down = {m.m[1], m.m[4], m.m[7]};
    forward = {m.m[2], m.m[5], m.m[8]};
}

TEST(CameraKeys, LookAtPointsTheViewAtTheTargetUpright) {
    // Every octant of view direction, including those where the matrix trace
    // is negative (views along -z), so every branch of the conversion runs.
    const LookCase cases[] = {
        {{0, 0, -10}, {0, 0, 0}, 0},      {{0, 0, 10}, {0, 0, 0}, 0},   {{10, -3, 0}, {0, 0, 0}, 0},
        {{-10, -3, 0}, {0, 0, 0}, 0},     {{-4, -2, -8}, {0, 0, 0}, 0}, {{3, -5, 7}, {-1, 2, -2}, 0},
        {{0.5f, -9, 0.5f}, {0, 0, 0}, 0}, {{2, 1, -3}, {-2, -1, 3}, 0},
    };
    for (const LookCase& c : cases) {
        Vector3 right, down, forward;
        columns(camkeys::lookAt(c.eye, c.target, c.roll), right, down, forward);
        const Vector3 want = camkeys::unit(camkeys::sub(c.target, c.eye));
        EXPECT_NEAR(forward.x, want.x, 1e-5f);
        EXPECT_NEAR(forward.y, want.y, 1e-5f);
        EXPECT_NEAR(forward.z, want.z, 1e-5f);
        // Upright: the screen's right is horizontal and its down points down (+y).
        EXPECT_NEAR(right.y, 0.0f, 1e-5f);
        EXPECT_GT(down.y, 0.0f);
        const Quaternion q = camkeys::lookAt(c.eye, c.target, c.roll);
        EXPECT_NEAR(camkeys::dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(CameraKeys, RollTurnsTheHorizon) {
    Vector3 right, down, forward;
    columns(camkeys::lookAt({0, 0, -10}, {0, 0, 0}, 90.0f), right, down, forward);
    // A quarter roll: screen right shows world down, the view stays on the target.
    EXPECT_NEAR(right.y, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
}

TEST(CameraKeys, BuildPathStoresEachShotWithTheNextArrivalTime) {
    const std::vector<camkeys::Shot> shots = {
        {{0, -2, -10}, {0, 0, 0}, 0, 0},
        {{10, -2, 0}, {0, 0, 0}, 0, 5000},
        {{0, -2, 10}, {0, 0, 0}, 0, 10000},
        {{-10, -2, 0}, {0, 0, 0}, 0, 15000},
    };
    CameraPath path;
    camkeys::buildPath(shots, path);
    ASSERT_EQ(path.count, 5);
    const int storedTimes[] = {0, 5000, 10000, 15000, 16000};
    const float eyeX[] = {0, 0, 10, 0, -10};
    for (int i = 0; i < path.count; ++i) {
        EXPECT_EQ(path.keys[i]->time, storedTimes[i]) << i;
        EXPECT_FLOAT_EQ(path.keys[i]->position.x, eyeX[i]) << i;
        // Consecutive keys on one hemisphere (the camera circles by 270 degrees).
        if (i > 0) {
            EXPECT_GE(camkeys::dot(path.keys[i - 1]->orientation, path.keys[i]->orientation), 0.0f) << i;
        }
    }
}

TEST(CameraKeys, AlignHemisphereFlipsOnlyOppositeQuaternions) {
    const Quaternion p = {0.6f, 0.8f, 0.0f, 0.0f};
    Quaternion same = {0.8f, 0.6f, 0.0f, 0.0f};
    Quaternion opposite = {-0.8f, -0.6f, 0.0f, 0.0f};
    camkeys::alignHemisphere(p, same);
    camkeys::alignHemisphere(p, opposite);
    EXPECT_FLOAT_EQ(same.w, 0.8f);
    EXPECT_FLOAT_EQ(opposite.w, 0.8f);
    EXPECT_FLOAT_EQ(opposite.x, 0.6f);
}

TEST(CameraKeys, ProjectPlacesTheTargetInTheMiddle) {
    const Vector3 eye = {3, -5, 7}, target = {-1, 2, -2};
    camkeys::Pose pose;
    pose.position = eye;
    Quaternion q = camkeys::lookAt(eye, target);
    toMatrix(q, pose.matrix);
    const camkeys::ScreenPoint p = camkeys::project(pose, target);
    EXPECT_NEAR(p.sx, 0.0f, 1e-5f);
    EXPECT_NEAR(p.sy, 0.0f, 1e-5f);
    EXPECT_TRUE(p.visible());
    // A point above the target shows above the middle (negative sy).
    EXPECT_LT(camkeys::project(pose, {-1, 1, -2}).sy, 0.0f);
    EXPECT_FALSE(camkeys::project(pose, camkeys::add(eye, camkeys::sub(eye, target))).visible());
}

}  // namespace

namespace {

// Played back by the engine, a built path is at each shot at its arrival time
// and stays there after the last one.
TEST(CameraKeys, PlaybackReachesEachShotAtItsArrivalTime) {
    const std::vector<camkeys::Shot> shots = {
        {{0, -2, -10}, {0, 0, 0}, 0, 0},
        {{7, -3, -7}, {0, 0, 0}, 5, 1000},
        {{10, -2, 0}, {0, 1, 0}, 0, 2000},
        {{7, -4, 7}, {0, 0, 0}, -5, 3000},
    };
    CameraPath path;
    camkeys::buildPath(shots, path);
    // Each shot at its arrival, and the last one held five seconds later.
    std::vector<std::pair<int, camkeys::Shot>> checks;
    for (const camkeys::Shot& shot : shots) checks.push_back({shot.arrivalMs, shot});
    checks.push_back({shots.back().arrivalMs + 5000, shots.back()});
    for (const auto& [t, shot] : checks) {
        PathKey key;
        path.evaluate(t, key);
        EXPECT_NEAR(key.position.x, shot.eye.x, 1e-5f) << t;
        EXPECT_NEAR(key.position.y, shot.eye.y, 1e-5f) << t;
        EXPECT_NEAR(key.position.z, shot.eye.z, 1e-5f) << t;
        const Quaternion want = camkeys::lookAt(shot.eye, shot.target, shot.rollDegrees);
        EXPECT_NEAR(std::fabs(camkeys::dot(key.orientation, want)), 1.0f, 1e-5f) << t;
    }
    // Between two shots the eye moves on without jumping.
    PathKey a, b;
    path.evaluate(1499, a);
    path.evaluate(1500, b);
    EXPECT_LT(camkeys::length(camkeys::sub(a.position, b.position)), 0.05f);
}

}  // namespace
