/*
 * Checks the half-space plane primitive through its three intersection queries, its normal and its
 * colour lookup. The cases show its solid side is y >= 0, with outward normal -y until it is
 * turned. askAll caches the ray's origin in slots 0 and 5 before querying, and the two cached
 * queries are handed a far-off origin instead, so equal answers show they work from the cache.
 * Each query fills one interval [entry, exit], with HIT_NEAR and HIT_FAR for unbounded ends, and
 * records the crossing's local coordinates. getColor and getNormal later read those coordinates
 * from the hit record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/plane.h"
#include "tests/support/fixed_bumpmaps.h"

namespace {

// Fills the three queries' caches for one origin and runs all three queries.
struct PlaneQueries {
    // One hit list per query (general, cached origin, eye), each with the value that query
    // returned.
    HitList general, fromOrigin, eye;
    bool gGeneral, gFromOrigin, gEye;
};

// Each list's surface record starts at a marker a query that crosses nothing leaves alone.
constexpr float UNTOUCHED = -123.0f;

PlaneQueries askAll(ORV_primitivePlane& plane, const Ray& ray) {
    PlaneQueries q;
    for (HitList* l : {&q.general, &q.fromOrigin, &q.eye}) {
        reset(*l);
        // Marking the local coordinates lets a test see whether a query wrote a crossing point at
        // all.
        l->surface.local[0] = l->surface.local[1] = UNTOUCHED;
    }
    // Both slots get the same origin; slot 5 is the one intersectFromOrigin is told to use below.
    plane.prepareOrigin(ray.origin, 0);
    plane.prepareOrigin(ray.origin, 5);
    QueryContext context;
    q.gGeneral = plane.intersect(ray, q.general, context);
    // The (99, 99, 99) origin is not the ray's, so results equal to the general query's show the
    // origin came from slot 5's cache.
    q.gFromOrigin = plane.intersectFromOrigin({{99, 99, 99}, ray.direction}, q.fromOrigin, 5, context);
    q.gEye = plane.intersectEye({{99, 99, 99}, ray.direction}, 3, 4, q.eye, context);
    return q;
}

struct PlaneCase {
    const char* name;
    Ray ray;
    float entry, exit;
    bool visible;  // firstPositiveHit finds a surface
    float visibleAt;
};

// Cases print as their names (ctest lists each case with its parameter).
void PrintTo(const PlaneCase& c, std::ostream* os) { *os << c.name; }

class PlaneRays : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PlaneRays, AllThreeQueriesReportTheHalfLineInside) {
    const PlaneCase& c = GetParam();
    ORV_primitivePlane plane;
    plane.applyOrientation();
    PlaneQueries q = askAll(plane, c.ray);
    for (const HitList* list : {&q.general, &q.fromOrigin, &q.eye}) {
        // A plane always yields exactly one interval, open at one end: OutsideTowards, from y = -5
        // along +y, enters at 5 and never leaves (HIT_FAR).
        ASSERT_EQ(list->count, 1) << c.name;
        EXPECT_FLOAT_EQ(list->entries[0].entry, c.entry) << c.name;
        EXPECT_FLOAT_EQ(list->entries[0].exit, c.exit) << c.name;
        EXPECT_EQ(list->entries[0].entryPrimitive, &plane);
        EXPECT_EQ(list->entries[0].exitPrimitive, &plane);
        float t = 0.0f;
        // Only a boundary ahead of the origin is visible. InsideTowards starts inside, so its
        // visible point is the exit at 5. Both Away cases have nothing ahead.
        EXPECT_EQ(firstPositiveHit(*list, t), c.visible) << c.name;
        if (c.visible) {
            EXPECT_FLOAT_EQ(t, c.visibleAt) << c.name;
        }
    }
    EXPECT_TRUE(q.gGeneral && q.gFromOrigin && q.gEye);
}

INSTANTIATE_TEST_SUITE_P(
    Plane, PlaneRays,
    ::testing::Values(PlaneCase{"OutsideTowards", {{0, -5, 0}, {0, 1, 0}}, 5.0f, HIT_FAR, true, 5.0f},
                      PlaneCase{"InsideAway", {{0, 5, 0}, {0, 1, 0}}, -5.0f, HIT_FAR, false, 0.0f},
                      PlaneCase{"InsideTowards", {{0, 5, 0}, {0, -1, 0}}, HIT_NEAR, 5.0f, true, 5.0f},
                      PlaneCase{"OutsideAway", {{0, -5, 0}, {0, -1, 0}}, HIT_NEAR, -5.0f, false, 0.0f}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

TEST(Plane, CrossingPointIsRecordedForTextureCoordinates) {
    ORV_primitivePlane plane;
    plane.applyOrientation();
    plane.material.color = {0.2f, 0.4f, 0.6f};
    HitList hits;
    reset(hits);
    QueryContext context;
    // Diagonal ray from (1, -2, 3) along (0.6, 0.8, 0): crosses y = 0 at t = 2.5, x = 2.5.
    ASSERT_TRUE(plane.intersect({{1, -2, 3}, {0.6f, 0.8f, 0}}, hits, context));
    // local[0] is the crossing's x and local[1] its z: the two coordinates lying within the
    // unturned plane.
    EXPECT_FLOAT_EQ(hits.surface.local[0], 2.5f);
    EXPECT_FLOAT_EQ(hits.surface.local[1], 3.0f);
    SurfaceHit hit;
    hit.primitive = &plane;
    hit.record = hits.surface;
    ColorRGB color = {0, 0, 0};
    float uv[2] = {-1, -1};
    bool seam = true;
    // The texture coordinates come back as the local crossing coordinates unchanged, with no seam.
    plane.getColor(hit, color, uv, seam);
    EXPECT_FALSE(seam);
    EXPECT_FLOAT_EQ(uv[0], 2.5f);
    EXPECT_FLOAT_EQ(uv[1], 3.0f);
    EXPECT_FLOAT_EQ(color.g, 0.4f);
}

TEST(Plane, ParallelRayLeavesListAndCrossingUntouched) {
    ORV_primitivePlane plane;
    plane.applyOrientation();
    const Ray parallel = {{3, -1, 2}, {1, 0, 0}};
    PlaneQueries q = askAll(plane, parallel);
    EXPECT_FALSE(q.gGeneral || q.gFromOrigin || q.gEye);
    EXPECT_EQ(q.general.count + q.fromOrigin.count + q.eye.count, 0);
    for (const HitList* l : {&q.general, &q.fromOrigin, &q.eye}) {
        EXPECT_EQ(l->surface.local[0], UNTOUCHED);
        EXPECT_EQ(l->surface.local[1], UNTOUCHED);
    }
}

TEST(Plane, NormalFollowsOrientation) {
    ORV_primitivePlane plane;
    SurfaceHit hit;
    hit.primitive = &plane;
    Vector3 n;
    plane.getNormal(hit, {0, 0, 0}, n);
    // An unturned plane already faces -y before applyOrientation has ever been called.
    EXPECT_EQ(n.y, -1.0f) << "identity normal before any applyOrientation";
    plane.rotateX(QUARTER_TURN);
    plane.applyOrientation();
    plane.getNormal(hit, {0, 0, 0}, n);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, 1.0f, 1e-6f);
    // Turned plane at z = 2: solid z <= 2, so a ray from z = 0 along +z leaves at 2.
    plane.position = {0, 0, 2};
    HitList hits;
    reset(hits);
    QueryContext context;
    // The origin lies inside the turned solid, so the interval starts at HIT_NEAR and ends where
    // the ray leaves through z = 2.
    ASSERT_TRUE(plane.intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    EXPECT_EQ(hits.entries[0].entry, HIT_NEAR);
    EXPECT_NEAR(hits.entries[0].exit, 2.0f, 1e-6f);
}

TEST(Plane, BumpMapIsAskedAtTheScaledCrossingAndTurnedToTheWorld) {
    testsupport::FixedNormalBumpmap bump({0.6f, -0.8f, 0.0f});  // a fixed tilt
    ORV_material m;
    m.color = {1, 1, 1};
    m.ambient = 0;
    m.setBumpmap(&bump, 2.0f, 0.5f, 1.0f, -1.0f);
    ORV_primitivePlane plane;
    plane.setMaterial(m);
    plane.rotateX(HALF_TURN);  // normal +y
    plane.applyOrientation();
    HitList hits;
    reset(hits);
    QueryContext context;
    // From above, straight down: crossing at world (3, 0, 4), local (3, -4) after the half turn.
    ASSERT_TRUE(plane.intersect({{3, 5, 4}, {0, -1, 0}}, hits, context));
    SurfaceHit hit;
    hit.primitive = &plane;
    hit.record = hits.surface;
    Vector3 n;
    plane.getNormal(hit, {0, 0, 0}, n);
    // The bump map is asked at (local + offset) * scale on each axis: u = (3 + 1) * 2 = 8 and v =
    // (-4 - 1) * 0.5 = -2.5.
    EXPECT_NEAR(bump.askedU, (3.0f + 1.0f) * 2.0f, 1e-5f);
    EXPECT_NEAR(bump.askedV, (-4.0f - 1.0f) * 0.5f, 1e-5f);
    // A half turn about x negates y and z, so the map's tilt (0.6, -0.8, 0) reaches the world as
    // (0.6, 0.8, 0).
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.y, 0.8f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
}

}  // namespace
