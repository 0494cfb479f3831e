/*
 * Tests the cylinder primitive, whose untransformed form is a radius-1 surface around the local z
 * axis. A parameterised suite sends each ray through the plain query, the cached-origin query and
 * the eye query, and checks that all three give the same result: either one interval or nothing.
 * Two further tests check the normal, texture coordinates and colour at a surface point, and a
 * cylinder given radius 2, a rotation and a position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/cylinder.h"

namespace {

// One ray and its expected outcome; entry and exit are checked only when hit is true.
struct CylinderCase {
    const char* name;
    Ray ray;
    bool hit;
    float entry, exit;
};

// Cases print as their names (ctest lists each case with its parameter).
void PrintTo(const CylinderCase& c, std::ostream* os) { *os << c.name; }

class CylinderRays : public ::testing::TestWithParam<CylinderCase> {};

TEST_P(CylinderRays, AllThreeQueriesAgree) {
    const CylinderCase& c = GetParam();
    ORV_primitiveCylinder cyl;
    cyl.applyOrientation();
    cyl.prepareOrigin(c.ray.origin, 0);
    // The origin is cached in slot 0 and in slot 7; intersectFromOrigin below reads slot 7.
    cyl.prepareOrigin(c.ray.origin, 7);
    const Ray elsewhere = {{50, 50, 50}, c.ray.direction};  // cached queries ignore the origin field
    HitList lists[3];
    for (HitList& l : lists) reset(l);
    QueryContext context;
    const bool results[3] = {cyl.intersect(c.ray, lists[0], context),
                             cyl.intersectFromOrigin(elsewhere, lists[1], 7, context),
                             cyl.intersectEye(elsewhere, 0, 0, lists[2], context)};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(results[k], c.hit) << c.name << " query " << k;
        // A hit must give exactly one interval and a miss an empty list; ASSERT stops before
        // reading entries that are not there.
        ASSERT_EQ(lists[k].count, c.hit ? 1 : 0) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(lists[k].entries[0].entry, c.entry, 1e-5f) << c.name;
        EXPECT_NEAR(lists[k].entries[0].exit, c.exit, 1e-5f) << c.name;
        EXPECT_EQ(lists[k].entries[0].entryPrimitive, &cyl);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cylinder, CylinderRays,
    ::testing::Values(
        CylinderCase{"ThroughTheAxis", {{-5, 0, 0}, {1, 0, 0}}, true, 4.0f, 6.0f},
        CylinderCase{"OffCentre", {{-5, 0.5f, 0}, {1, 0, 0}}, true, 5.0f - std::sqrt(0.75f), 5.0f + std::sqrt(0.75f)},
        CylinderCase{"SlantedAlongTheAxis", {{-5, 0, 0}, {0.6f, 0, 0.8f}}, true, 20.0f / 3.0f, 10.0f},
        CylinderCase{"ParallelToTheAxisInside", {{0, 0, 0}, {0, 0, 1}}, false, 0, 0},
        CylinderCase{"Grazing", {{-5, 1, 0}, {1, 0, 0}}, true, 5.0f, 5.0f},
        CylinderCase{"PassingOutside", {{-5, 2, 0}, {1, 0, 0}}, false, 0, 0},
        CylinderCase{"BehindTheOrigin", {{5, 0, 3}, {1, 0, 0}}, true, -6.0f, -4.0f}),
    [](const ::testing::TestParamInfo<CylinderCase>& info) { return std::string(info.param.name); });

TEST(Cylinder, NormalAndTextureCoordinatesOfTheHitPoint) {
    ORV_primitiveCylinder cyl;
    cyl.applyOrientation();
    cyl.material.color = {0.1f, 0.2f, 0.3f};
    SurfaceHit hit;
    hit.primitive = &cyl;
    Vector3 n;
    // (0, 1, 7) lies on the surface at y = 1, so the outward normal is +y whatever the height;
    // getNormal also fills hit.local.
    cyl.getNormal(hit, {0, 1, 7}, n);
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 1.0f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
    EXPECT_FLOAT_EQ(hit.local.x, 0.0f);
    EXPECT_FLOAT_EQ(hit.local.z, 7.0f);
    ColorRGB color;
    float uv[2] = {-1, -1};
    bool seam = true;
    cyl.getColor(hit, color, uv, seam);
    EXPECT_FALSE(seam);
    EXPECT_FLOAT_EQ(uv[0], 0.0f);
    EXPECT_FLOAT_EQ(uv[1], 7.0f);
    EXPECT_FLOAT_EQ(color.b, 0.3f);
}

TEST(Cylinder, PlacedAndTurnedCylinder) {
    // Radius 2 around a vertical axis through (10, 0, 0): the local z axis turned onto world y.
    ORV_primitiveCylinder cyl;
    cyl.setRadius(2.0f);
    EXPECT_EQ(cyl.radiusSquared(), 4.0f);
    cyl.rotateX(QUARTER_TURN);
    cyl.position = {10, 0, 0};
    cyl.applyOrientation();
    HitList hits;
    reset(hits);
    QueryContext context;
    // The ray at y = 3 along x crosses the radius-2 circle around x = 10 at x = 8 and x = 12.
    ASSERT_TRUE(cyl.intersect({{0, 3, 0}, {1, 0, 0}}, hits, context));
    EXPECT_NEAR(hits.entries[0].entry, 8.0f, 1e-5f);
    EXPECT_NEAR(hits.entries[0].exit, 12.0f, 1e-5f);
    SurfaceHit hit;  // a cylinder's query records nothing: the normal comes from the point
    hit.primitive = &cyl;
    Vector3 n;
    // (8, 3, 0) is on the -x side of the axis, so the normal is world -x.
    cyl.getNormal(hit, {8, 3, 0}, n);
    EXPECT_NEAR(n.x, -1.0f, 1e-5f);
    EXPECT_NEAR(n.y, 0.0f, 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

}  // namespace
