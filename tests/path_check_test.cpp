// The check of the camera paths in the data tools: clearance from each kind
// of solid, the turn between two camera poses, and what playing a path back
// measures (speed, framing, the limits).
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tools/lib/path_check.h"

namespace {

struct ClearanceCase {
    const char* what;
    pathcheck::Solid solid;
    Vector3 eye;
    float seconds;
    float want;
};

TEST(PathCheck, ClearanceIsTheDistanceToEachKindOfSolid) {
    const Vector3 yAxis = {0, 1, 0};
    const ClearanceCase cases[] = {
        {"above a floor", pathcheck::floorAt("floor", 2, 0), {5, -1, 7}, 0, 3},
        {"below a floor", pathcheck::floorAt("floor", 2, 0), {0, 2.5f, 0}, 0, -0.5f},
        {"outside a sphere", pathcheck::sphere("ball", {1, 0, 0}, 1, 0), {1, 0, -4}, 0, 3},
        {"a moved sphere",
         pathcheck::sphere("ball", {0, 0, 0}, 1, 0,
                           [](float s) {
                               return Vector3{s, 0, 0};
                           }),
         {5, 0, 0},
         2,
         2},
        {"beside a rod", pathcheck::rod("rod", {0, -5, 0}, {0, 5, 0}, 0.5f, 0), {2, 3, 0}, 0, 1.5f},
        {"beyond a rod's end", pathcheck::rod("rod", {0, -5, 0}, {0, 5, 0}, 0.5f, 0), {0, -8, 0}, 0, 2.5f},
        {"in a ring's middle", pathcheck::ring("ring", {0, 0, 0}, yAxis, 4, 0.15f, 0), {0, 0, 0}, 0, 3.85f},
        {"above a ring's tube", pathcheck::ring("ring", {0, 0, 0}, yAxis, 4, 0.15f, 0), {0, -3, 4}, 0, 2.85f},
        {"above a ring's middle", pathcheck::ring("ring", {0, 0, 0}, yAxis, 4, 0.15f, 0), {0, -3, 0}, 0, 4.85f},
    };
    for (const ClearanceCase& c : cases)
        EXPECT_NEAR(pathcheck::clearance(c.solid, c.eye, c.seconds), c.want, 1e-5f) << c.what;
}

Matrix3 rotation(float degrees, float ax, float ay, float az) {
    Quaternion q = fromAxisAngle(degrees, ax, ay, az);
    Matrix3 m;
    toMatrix(q, m);
    return m;
}

TEST(PathCheck, TurnBetweenPosesKeepsSmallAngles) {
    // Down to the turn of one step at a slow pan (0.5 deg/s for 10 ms), which
    // an arc cosine of the dot product in single precision reads as nothing.
    const float anglesDegrees[] = {0.005f, 0.1f, 2.0f, 45.0f, 170.0f};
    const Matrix3 start = rotation(30.0f, 1, 2, 3);
    for (float degrees : anglesDegrees) {
        Matrix3 end = start;
        multiply(end, rotation(degrees, 0, 1, 0));
        const double turned = pathcheck::turnBetween(start, end) * pathcheck::DEGREES_PER_RADIAN;
        EXPECT_NEAR(turned, degrees, 1e-3 + degrees * 1e-5) << degrees;
    }
}

// A path of shots one second apart along +x, looking along +z. Played back,
// the eye is at x = t / 1000 from 1 s to 9 s; the first and last second ease
// in and out (the end keys' tangents are halved) and peak at 7/6 units/s.
void buildStraightPath(CameraPath& path) {
    std::vector<camkeys::Shot> shots;
    for (int i = 0; i <= 10; ++i) {
        const float x = static_cast<float>(i);
        shots.push_back({{x, -1, -10}, {x, -1, 0}, 0, i * 1000});
    }
    camkeys::buildPath(shots, path);
}

constexpr int STRAIGHT_WINDOW_MS = 10000;

TEST(PathCheck, MeasureReadsSpeedClearanceAndFraming) {
    CameraPath path;
    buildStraightPath(path);
    pathcheck::PathPlan plan;
    plan.key = "test";
    plan.file = "none";
    plan.solids = {pathcheck::floorAt("floor", 0, 0.5f)};
    // The origin, 10 ahead, drifts left as the eye moves right. With a frame
    // box of |sx| <= 0.4711 it is out from x = 2.3555 on: 2360 ms onwards.
    plan.subjects = {{"origin", pathcheck::still({{0, 0, 0}}), 0.4711f, 1.0f, pathcheck::ALWAYS}};
    const pathcheck::Figures f = pathcheck::measure(path, plan, STRAIGHT_WINDOW_MS);

    EXPECT_EQ(f.steps, STRAIGHT_WINDOW_MS / pathcheck::STEP_MS + 1);
    EXPECT_NEAR(f.speed.value, 7.0f / 6.0f, 1e-3f);
    EXPECT_NEAR(f.turn.value, 0.0f, 1e-3f);
    EXPECT_NEAR(f.upright.value, 1.0f, 1e-5f);
    ASSERT_EQ(f.clearances.size(), 1u);
    EXPECT_NEAR(f.clearances[0].value, 1.0f, 1e-5f);
    ASSERT_EQ(f.subjects.size(), 1u);
    EXPECT_EQ(f.subjects[0].firstOutMs, 2360);
    EXPECT_EQ(f.subjects[0].outSteps, (STRAIGHT_WINDOW_MS - 2360) / pathcheck::STEP_MS + 1);
    ASSERT_EQ(f.subjects[0].out.size(), 1u);
    EXPECT_EQ(f.subjects[0].out[0], std::make_pair(2360, STRAIGHT_WINDOW_MS));
    EXPECT_NEAR(f.subjects[0].widestX, 2.0f, 1e-4f);  // at the end: 10 to the side at depth 10
}

// A wider screen sees more at the sides and as much up and down: the same
// path keeps a subject in frame longer at 16:9 and 21:9, and a solid beside
// the 4:3 frame comes into view only there.
TEST(PathCheck, WiderScreensSeeMoreAtTheSides) {
    CameraPath path;
    buildStraightPath(path);
    pathcheck::PathPlan plan;
    plan.key = "test";
    plan.file = "none";
    // The origin drifts left as the eye moves right (10 ahead): out of a 4:3
    // frame (half width 0.5) from x = 5, of a 16:9 one from x = 7.11, of a
    // 21:9 one from x = 9.48.
    plan.subjects = {{"origin", pathcheck::still({{0, 0, 0}}), 1.0f, 1.0f, pathcheck::ALWAYS}};
    // A ball 6.5 to the right of the first eye, 10 ahead, above the floor.
    plan.solids = {pathcheck::floorAt("floor", 0, 0.5f), pathcheck::sphere("ball", {6.5f, -1, 0}, 0.1f, 0)};
    const float wideX[] = {5.0f, 0.4f * 1920.0f / 1080.0f * 10.0f, 0.4f * 2560.0f / 1080.0f * 10.0f};
    int firstOut[3];
    int ballSeen[3];
    for (int i = 0; i < 3; ++i) {
        const pathcheck::Figures f = pathcheck::measure(path, plan, STRAIGHT_WINDOW_MS, pathcheck::ASPECTS[i]);
        firstOut[i] = f.subjects[0].firstOutMs;
        ballSeen[i] = f.solidInViewMs[1];
        EXPECT_EQ(f.solidInViewMs[0], -1) << "a floor is everywhere, never listed";
    }
    EXPECT_NEAR(firstOut[0], 5000, 20);
    EXPECT_NEAR(firstOut[1], 1000 * wideX[1], 20);
    EXPECT_GT(firstOut[2], 9000);  // x = 9.48 falls in the last second, where the path eases out
    EXPECT_EQ(ballSeen[0], 1500);  // 6.5 - 0.5 x 10 = 1.5 units along
    EXPECT_EQ(ballSeen[1], 0);     // on screen from the start at 16:9 (7.11 > 6.5)
    EXPECT_EQ(ballSeen[2], 0);
}

TEST(PathCheck, LimitsBreakOnlyWhereThePlanAsksForThem) {
    CameraPath path;
    buildStraightPath(path);
    struct LimitCase {
        const char* what;
        float floorKeep;
        pathcheck::Window required;
        float maxSpeed;
        bool within;
    };
    // The origin is out of a frame box of |sx| <= 0.5 from 2510 ms on.
    const LimitCase cases[] = {
        {"all kept", 0.5f, pathcheck::NEVER, pathcheck::NO_LIMIT, true},
        {"too close to the floor", 1.5f, pathcheck::NEVER, pathcheck::NO_LIMIT, false},
        {"a required subject leaves", 0.5f, pathcheck::ALWAYS, pathcheck::NO_LIMIT, false},
        {"a subject leaves after it is required", 0.5f, {0, 2500}, pathcheck::NO_LIMIT, true},
        {"a subject leaves while it is required", 0.5f, {2000, 3000}, pathcheck::NO_LIMIT, false},
        {"too fast", 0.5f, pathcheck::NEVER, 0.5f, false},
    };
    for (const LimitCase& c : cases) {
        pathcheck::PathPlan plan;
        plan.key = c.what;
        plan.file = "none";
        plan.solids = {pathcheck::floorAt("floor", 0, c.floorKeep)};
        plan.subjects = {{"origin", pathcheck::still({{0, 0, 0}}), 0.5f, 1.0f, c.required}};
        plan.limits.maxSpeed = c.maxSpeed;
        EXPECT_EQ(pathcheck::withinLimits(plan, pathcheck::measure(path, plan, STRAIGHT_WINDOW_MS)), c.within)
            << c.what;
    }
}

TEST(PathCheck, OutlinesMoveWithTheirSubjectAndSolidsHideThem) {
    CameraPath path;
    buildStraightPath(path);
    pathcheck::PathPlan plan;
    plan.key = "test";
    plan.file = "none";
    // A ball halfway to the origin on the sight line from x = 10 (the eye's
    // end): it hides the origin at the end of the path, not at its start.
    plan.solids = {pathcheck::sphere("ball", {5, -0.5f, -5}, 0.5f, 0)};
    const pathcheck::Motion alongTheEye = [](float s) { return Vector3{s, 0, 0}; };
    plan.subjects = {
        {"origin", pathcheck::still({{0, 0, 0}}), 1.0f, 1.0f, pathcheck::NEVER},
        // Keeps pace with the eye (x = t in seconds from 1 s to 9 s): in frame throughout.
        {"companion", pathcheck::moving(pathcheck::sphereExtent({0, -1, 0}, 0.5f), alongTheEye), 1.0f, 1.0f,
         pathcheck::ALWAYS},
        // Inside the ball: the ball does not hide what it holds.
        {"inside", pathcheck::still({{5, -0.5f, -5}}), 1.0f, 1.0f, pathcheck::NEVER},
    };
    const pathcheck::Figures f = pathcheck::measure(path, plan, STRAIGHT_WINDOW_MS);
    ASSERT_EQ(f.subjects.size(), 3u);
    EXPECT_GT(f.subjects[0].hiddenSteps, 0);
    EXPECT_LT(f.subjects[0].hiddenSteps, f.steps / 4);
    EXPECT_EQ(f.subjects[1].outSteps, 0);
    EXPECT_EQ(f.subjects[1].points, 26);
    EXPECT_EQ(f.subjects[2].hiddenSteps, 0);
    EXPECT_TRUE(pathcheck::withinLimits(plan, f));
}

TEST(PathCheck, SphereExtentLiesOnTheSphereAndReachesItsAxes) {
    const Vector3 centre = {1, 2, 3};
    const std::vector<Vector3> points = pathcheck::sphereExtent(centre, 2.0f);
    ASSERT_EQ(points.size(), 26u);
    int axisEnds = 0;
    for (const Vector3& p : points) {
        const Vector3 d = camkeys::sub(p, centre);
        EXPECT_NEAR(camkeys::length(d), 2.0f, 1e-5f);
        const int zeros = (d.x == 0.0f) + (d.y == 0.0f) + (d.z == 0.0f);
        if (zeros == 2) ++axisEnds;
    }
    EXPECT_EQ(axisEnds, 6);
}

}  // namespace
