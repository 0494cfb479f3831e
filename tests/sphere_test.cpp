/*
 * Tests the sphere primitive's ray queries, screen-rectangle culling, normals, texture colour and
 * bump-mapped normals. Each test builds a sphere with a helper, fixes its placement with
 * applyOrientation, and calls prepareFrame and prepareOrigin before the queries that read their
 * results. All three ray queries append one entry per hit, with entry and exit distances, to a
 * HitList. For eye rays, the pixel coordinates passed in are checked against the sphere's screen
 * rectangle before the ray is tested. Shading goes through getNormal, which leaves the local
 * normal in the SurfaceHit, and then getColor, which reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "geometry/cameraview.h"
#include "geometry/sphere.h"
#include "surface/texture.h"
#include "tests/support/fixed_bumpmaps.h"

using testsupport::FixedNormalBumpmap;

namespace {

// The tests treat this sphere's centre as the world origin, with its local frame equal to the
// world frame. The colour (0.2, 0.4, 0.6) is what the colour tests expect back when no texture
// applies.
ORV_primitiveSphere unitSphere() {
    ORV_primitiveSphere s;
    s.setRadius(1.0f);
    s.applyOrientation();
    s.material.color = {0.2f, 0.4f, 0.6f};
    return s;
}

// The view of a width x height screen (view scale 0.8) from eye, turned by cameraToWorld.
CameraView screenView(int width, int height, const Vector3& eye, const Matrix3& cameraToWorld) {
    CameraView view;
    view.configure(width, height, 0.8f);
    view.setCamera(eye, cameraToWorld);
    return view;
}

// What shading reads of a sphere with no query behind it.
SurfaceHit surfaceOf(const ORV_primitiveSphere& s) {
    SurfaceHit hit;
    hit.primitive = &s;
    return hit;
}

// The expected result of one ray. entry and exit are compared directly only for rays with no x
// component; the oblique case checks its roots against the sphere equation instead.
struct IntervalCase {
    Vector3 origin;
    Vector3 direction;
    bool hit;
    float entry;
    float exit;
};

}  // namespace

TEST(Sphere, IntervalsOfAllThreeQueriesAgree) {
    const IntervalCase cases[] = {
        {{0, 0, -5}, {0, 0, 1}, true, 4.0f, 6.0f},         // in front
        {{0, 0, 0}, {0, 0, 1}, true, -1.0f, 1.0f},         // from the centre
        {{0, 0, 5}, {0, 0, 1}, true, -6.0f, -4.0f},        // behind: still reported
        {{1, 0, -5}, {0, 0, 1}, true, 5.0f, 5.0f},         // tangent: entry = exit
        {{0, 2, -5}, {0, 0, 1}, false, 0.0f, 0.0f},        // miss
        {{-2, 0, -2}, {0.6f, 0, 0.8f}, true, 0.0f, 0.0f},  // oblique: checked against the quadratic below
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin (" << c.origin.x << "," << c.origin.y << "," << c.origin.z << ")");
        ORV_primitiveSphere s = unitSphere();
        // Fills the origin caches for both cached queries: slot 5 is the one passed to
        // intersectFromOrigin below, and slot 0 is the one the rectangle tests prepare for eye
        // rays.
        s.prepareOrigin(c.origin, 5);
        s.prepareOrigin(c.origin, 0);
        const Ray ray = {c.origin, c.direction};
        QueryContext context;
        HitList general, fromOrigin, eye;
        reset(general);
        reset(fromOrigin);
        reset(eye);
        // A far-away ray origin proves intersectFromOrigin reads the cache, not the ray.
        const Ray cachedRay = {{100, 100, 100}, c.direction};
        // Worked example for the first case: from z = -5 along +z, the unit sphere is met at t = 5
        // - 1 = 4 and left at t = 5 + 1 = 6. A centre start gives -1 and 1, and an origin behind
        // the sphere gives negative distances, which are still reported.
        const bool g = s.intersect(ray, general, context);
        const bool o = s.intersectFromOrigin(cachedRay, fromOrigin, 5, context);
        const bool e = s.intersectEye(cachedRay, 0, 0, eye, context);  // no screen rectangle yet: not culled
        EXPECT_EQ(g, c.hit);
        EXPECT_EQ(o, c.hit);
        EXPECT_EQ(e, c.hit);
        EXPECT_EQ(general.count, c.hit ? 1 : 0);
        EXPECT_EQ(fromOrigin.count, general.count);
        EXPECT_EQ(eye.count, general.count);
        // A miss must leave every list empty, so there is no interval left to compare.
        if (!c.hit) continue;
        const HitEntry& h = general.entries[0];
        EXPECT_EQ(h.entryPrimitive, &s);
        EXPECT_EQ(h.exitPrimitive, &s);
        EXPECT_LE(h.entry, h.exit);
        EXPECT_FLOAT_EQ(fromOrigin.entries[0].entry, h.entry);
        EXPECT_FLOAT_EQ(fromOrigin.entries[0].exit, h.exit);
        // For the oblique ray, b = o·d = -1.2 - 1.6 = -2.8 and c = 8 - 1 = 7. The discriminant is
        // 7.84 - 7 = 0.84, so t ≈ 2.8 ± 0.917. The test only checks that both points satisfy x² +
        // z² = 1, since y stays 0.
        if (c.direction.x == 0.0f) {
            EXPECT_FLOAT_EQ(h.entry, c.entry);
            EXPECT_FLOAT_EQ(h.exit, c.exit);
        } else {
            // Both roots lie on the sphere.
            for (float t : {h.entry, h.exit}) {
                const float x = c.origin.x + t * c.direction.x, z = c.origin.z + t * c.direction.z;
                EXPECT_NEAR(x * x + z * z, 1.0f, 1e-5f);
            }
        }
    }
}

// With the ray grazing x = 1, the discriminant is exactly zero in float. EXPECT_EQ, rather than a
// tolerance, proves that entry and exit come out bitwise equal, at t = 3.
TEST(Sphere, TangentRayHasExactlyZeroDiscriminant) {
    ORV_primitiveSphere s = unitSphere();
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(s.intersect({{1, 0, -3}, {0, 0, 1}}, hits, context));
    EXPECT_EQ(hits.entries[0].entry, hits.entries[0].exit);
    EXPECT_EQ(hits.entries[0].entry, 3.0f);
}

TEST(Sphere, PlacementAndOrientationMoveTheSolid) {
    ORV_primitiveSphere s;
    s.setRadius(2.0f);
    EXPECT_EQ(s.radiusSquared(), 4.0f);
    s.position = {3, 0, 0};
    s.rotateY(0.7f);
    s.applyOrientation();
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(s.intersect({{3, 0, -10}, {0, 0, 1}}, hits, context));
    EXPECT_NEAR(hits.entries[0].entry, 8.0f, 1e-5f);
    EXPECT_NEAR(hits.entries[0].exit, 12.0f, 1e-5f);
}

// intersect appends to the list rather than resetting it. The entry already present stays at index
// 0, and the sphere's entry, at 4, lands at index 1.
TEST(Sphere, AppendsAfterExistingEntries) {
    ORV_primitiveSphere s = unitSphere();
    HitList hits;
    reset(hits);
    append(hits, 1.0f, 2.0f, nullptr, nullptr);
    QueryContext context;
    ASSERT_TRUE(s.intersect({{0, 0, -5}, {0, 0, 1}}, hits, context));
    EXPECT_EQ(hits.count, 2);
    EXPECT_EQ(hits.entries[0].entry, 1.0f);
    EXPECT_EQ(hits.entries[1].entry, 4.0f);
}

TEST(SphereScreenRect, BoundsAreInclusiveAndCullOutside) {
    ORV_primitiveSphere s = unitSphere();
    s.position = {0, 0, 10};
    Matrix3 view;
    setIdentity(view);
    const Vector3 eye = {0, 0, 0};
    const CameraView camera = screenView(320, 240, eye, view);
    s.prepareFrame(eye, view, &camera);
    s.prepareOrigin(eye, 0);
    // prepareFrame computes the rectangle from the camera view; the expected bounds follow from
    // the arithmetic in the comment below.
    ASSERT_TRUE(s.screenRectValid);
    // Rp = 0.11, centre at 0: x in (0.39 .. 0.61) * 320, y in (-0.1375 .. 0.1375 + 0.5) * 240.
    EXPECT_EQ(s.screenRect.minX, 124);
    EXPECT_EQ(s.screenRect.maxX, 195);
    EXPECT_EQ(s.screenRect.minY, 87);
    EXPECT_EQ(s.screenRect.maxY, 153);
    // A ray that would hit the sphere is still culled outside the rectangle.
    const Ray centre = {eye, {0, 0, 1}};
    QueryContext context;
    HitList hits;
    reset(hits);
    // The same centre ray is used every time, so only the pixel coordinates decide culling. Each
    // accepted call appends one entry, which gives the count of 4.
    EXPECT_TRUE(s.intersectEye(centre, s.screenRect.minX, 120, hits, context));
    EXPECT_TRUE(s.intersectEye(centre, s.screenRect.maxX, 120, hits, context));
    EXPECT_TRUE(s.intersectEye(centre, 160, s.screenRect.minY, hits, context));
    EXPECT_TRUE(s.intersectEye(centre, 160, s.screenRect.maxY, hits, context));
    EXPECT_EQ(hits.count, 4);
    reset(hits);
    // One pixel past any bound is culled even though the ray itself would hit.
    EXPECT_FALSE(s.intersectEye(centre, s.screenRect.minX - 1, 120, hits, context));
    EXPECT_FALSE(s.intersectEye(centre, s.screenRect.maxX + 1, 120, hits, context));
    EXPECT_FALSE(s.intersectEye(centre, 160, s.screenRect.minY - 1, hits, context));
    EXPECT_FALSE(s.intersectEye(centre, 160, s.screenRect.maxY + 1, hits, context));
    EXPECT_EQ(hits.count, 0);
}

// A sphere behind the eye keeps a valid rectangle that is empty (minX > maxX), so every pixel is
// culled.
TEST(SphereScreenRect, BehindTheEyeIsEmptyAndInThePlaneOfTheEyeIsDisabled) {
    Matrix3 view;
    setIdentity(view);
    const CameraView camera = screenView(320, 240, {0, 0, 0}, view);
    ORV_primitiveSphere behind = unitSphere();
    behind.position = {0, 0, -10};
    behind.prepareFrame({0, 0, 0}, view, &camera);
    ASSERT_TRUE(behind.screenRectValid);
    EXPECT_GT(behind.screenRect.minX, behind.screenRect.maxX);

    ORV_primitiveSphere beside = unitSphere();
    beside.position = {0.5f, 0, 0};
    // The flag is set beforehand so the check proves that prepareFrame clears it when the centre
    // lies in the eye's plane (z = 0).
    beside.screenRectValid = true;
    beside.prepareFrame({0, 0, 0}, view, &camera);
    EXPECT_FALSE(beside.screenRectValid);
}

TEST(SphereScreenRect, HugeProjectionsAreClampedAndUndefinedOnesDisableCulling) {
    Matrix3 view;
    setIdentity(view);
    const Vector3 eye = {0, 0, 0};
    const CameraView camera = screenView(64, 48, eye, view);
    const Ray centre = {eye, {0, 0, 1}};
    QueryContext context;
    HitList hits;

    // Just in front of the eye: the projected radius is about 1e30, so the
    // rectangle covers the whole screen.
    ORV_primitiveSphere near = unitSphere();
    near.position = {0, 0, 1e-30f};
    near.prepareFrame(eye, view, &camera);
    near.prepareOrigin(eye, 0);
    ASSERT_TRUE(near.screenRectValid);
    EXPECT_LE(near.screenRect.minX, 0);
    EXPECT_GE(near.screenRect.maxX, camera.width);
    EXPECT_LE(near.screenRect.minY, 0);
    EXPECT_GE(near.screenRect.maxY, camera.height);
    reset(hits);
    EXPECT_TRUE(near.intersectEye(centre, camera.width / 2, camera.height / 2, hits, context));

    // Far off to the right: the rectangle lies right of the screen.
    ORV_primitiveSphere aside = unitSphere();
    // Here x/z is 1e30. The rectangle must land past the right edge and stay ordered, not wrap or
    // flip.
    aside.position = {1e30f, 0, 1};
    aside.prepareFrame(eye, view, &camera);
    ASSERT_TRUE(aside.screenRectValid);
    EXPECT_GT(aside.screenRect.minX, camera.width);
    EXPECT_GE(aside.screenRect.maxX, aside.screenRect.minX);

    // A centre that is not a number bounds nothing: no culling.
    ORV_primitiveSphere lost = unitSphere();
    // The flag is set first to show that a NaN centre makes prepareFrame switch culling off rather
    // than keep stale bounds.
    lost.position = {NAN, 0, 10};
    lost.screenRectValid = true;
    lost.prepareFrame(eye, view, &camera);
    EXPECT_FALSE(lost.screenRectValid);
}

// Every grid point whose eye ray hits a sphere in front of the eye lies in its
// screen rectangle, for random spheres and camera turns.
TEST(SphereScreenRect, ContainsEveryGridPointThatSeesTheSphere) {
    // A fixed seed makes every trial repeatable; the trace prints it with the trial number.
    const unsigned seed = 20240613u;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    QueryContext context;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " trial " << trial);
        Quaternion q = fromEuler(uni(rng) * 30.0f, uni(rng) * 30.0f, uni(rng) * 30.0f);
        Matrix3 view;
        toMatrix(q, view);
        const Vector3 eye = {uni(rng) * 2, uni(rng) * 2, uni(rng) * 2};
        ORV_primitiveSphere s = unitSphere();
        // The radius ranges from 0.3 to 2.3.
        s.setRadius(0.3f + (uni(rng) + 1.0f));
        // The camera-space offset puts the centre 4 to 12 units ahead, so the sphere stays in
        // front of the eye. view turns the offset into world space.
        const Vector3 local = {uni(rng) * 3, uni(rng) * 2.5f, 4.0f + (uni(rng) + 1.0f) * 4.0f};
        const Vector3 w = transform(view, local);
        s.position = {eye.x + w.x, eye.y + w.y, eye.z + w.z};
        const CameraView camera = screenView(64, 48, eye, view);
        s.prepareFrame(eye, view, &camera);
        s.prepareOrigin(eye, 0);
        // The loops run to width and height inclusive, so the grid has one more point than pixels
        // on each axis, and its last row and column are also checked.
        for (int y = 0; y <= camera.height; ++y) {
            for (int x = 0; x <= camera.width; ++x) {
                const Ray ray = {eye, transform(view, camera.rayDirectionAt(x, y))};
                HitList hits;
                reset(hits);
                if (!s.intersect(ray, hits, context)) continue;
                float t;
                // Only grid points that see the sphere ahead of the eye must lie in the rectangle;
                // hits wholly behind are skipped.
                if (!firstPositiveHit(hits, t)) continue;
                ASSERT_TRUE(x >= s.screenRect.minX && x <= s.screenRect.maxX && y >= s.screenRect.minY &&
                            y <= s.screenRect.maxY)
                    << "grid point " << x << "," << y;
            }
        }
    }
}

// The point (1, 3, 1) is the top of a radius-2 sphere centred at (1, 1, 1). The world normal must
// come out as the unit (0, 1, 0), not scaled by the radius. After the quarter turn, the same
// direction is local (-1, 0, 0).
TEST(SphereNormal, IsTheOutwardUnitNormalInWorldSpace) {
    ORV_primitiveSphere s;
    s.setRadius(2.0f);
    s.position = {1, 1, 1};
    s.rotateZ(QUARTER_TURN);  // local -x is world +y
    s.applyOrientation();
    SurfaceHit hit = surfaceOf(s);
    Vector3 n;
    s.getNormal(hit, {1, 3, 1}, n);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    // The local normal, left in the hit for getColor, is in the local frame.
    EXPECT_NEAR(hit.local.x, -1.0f, 1e-6f);
    EXPECT_NEAR(hit.local.y, 0.0f, 1e-6f);
}

TEST(SphereColor, PlainColourLeavesUvAndTextureProjectsAlongLocalZ) {
    ORV_primitiveSphere s = unitSphere();
    SurfaceHit hit = surfaceOf(s);
    Vector3 n;
    s.getNormal(hit, {0, 1, 0}, n);
    EXPECT_EQ(n.y, 1.0f);
    ColorRGB c = {9, 9, 9};
    float uv[2] = {-7.0f, -7.0f};
    bool seam = true;
    // With no texture, getColor must clear seam and copy the material colour. uv is left as passed
    // in, which the -7 sentinel shows.
    s.getColor(hit, c, uv, seam);
    EXPECT_FALSE(seam);
    EXPECT_EQ(c.g, 0.4f);
    EXPECT_EQ(uv[0], -7.0f);  // untouched without a texture

    // 2 x 2 texture: row 1 (v = 1) is red on the left, green on the right.
    const uint32_t texels[4] = {0x00000000u, 0x00FFFFFFu, 0x000000FFu, 0x0000FF00u};
    ORV_textureBitmap tex;
    ASSERT_TRUE(tex.createFromPixels(2, 2, texels));
    s.material.setTexture(&tex, 1, 1, 0, 0);
    s.getNormal(hit, {0, 1, 0}, n);  // uv (0.5, 1): column round(0.5) = 0 (ties to even), row 1
    s.getColor(hit, c, uv, seam);
    // For point (0, 1, 0), the projection maps local x and y from [-1, 1] to [0, 1]: u = (0 + 1) /
    // 2 = 0.5 and v = (1 + 1) / 2 = 1.
    EXPECT_EQ(uv[0], 0.5f);
    EXPECT_EQ(uv[1], 1.0f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    // Front and back hemispheres show the same texel.
    s.getNormal(hit, {0.6f, 0, -0.8f}, n);  // uv (0.8, 0.5) -> column 1, row 0 (0.5 rounds to 0)
    ColorRGB front;
    s.getColor(hit, front, uv, seam);
    // This point differs only in the sign of z. A projection along local z ignores z, so it gets
    // the same uv (0.8, 0.5) and the same texel.
    s.getNormal(hit, {0.6f, 0, 0.8f}, n);
    ColorRGB back;
    s.getColor(hit, back, uv, seam);
    EXPECT_EQ(front.r, back.r);
    EXPECT_EQ(front.r, 1.0f);
    EXPECT_EQ(front.b, 1.0f);
}

TEST(SphereColor, TextureWithoutPixelsFallsBackToTheMaterialColour) {
    ORV_primitiveSphere s = unitSphere();
    ORV_textureBitmap missing;  // as left by a failed load
    // A load that fails must leave a texture with no pixels, and getColor must then fall back to
    // the material colour.
    EXPECT_FALSE(missing.loadImage("no/such/file.zdf"));
    s.material.setTexture(&missing, 1, 1, 0, 0);
    SurfaceHit hit = surfaceOf(s);
    Vector3 n;
    s.getNormal(hit, {0, 0, -1}, n);
    ColorRGB c;
    float uv[2];
    bool seam;
    s.getColor(hit, c, uv, seam);
    EXPECT_EQ(c.r, 0.2f);
    EXPECT_EQ(c.g, 0.4f);
    EXPECT_EQ(c.b, 0.6f);
}

TEST(SphereBump, UnperturbedMapGivesThePlainNormal) {
    ORV_primitiveSphere s = unitSphere();
    s.rotateX(0.4f);
    s.applyOrientation();
    // (0, -1, 0) is the unperturbed map value, so applying it must reproduce the plain normal on a
    // turned sphere at each point.
    FixedNormalBumpmap flat({0, -1, 0});
    const Vector3 points[] = {{0.6f, 0, 0.8f}, {0, -1, 0}, {-0.48f, 0.6f, 0.64f}};
    for (const Vector3& p : points) {
        // The bump map is removed at the top of each pass so that plain is computed without it,
        // then set again for bumped.
        s.material.bumpmap = nullptr;
        SurfaceHit hit = surfaceOf(s);
        Vector3 plain, bumped;
        s.getNormal(hit, p, plain);
        s.material.setBumpmap(&flat, 1, 1, 0, 0);
        s.getNormal(hit, p, bumped);
        EXPECT_NEAR(bumped.x, plain.x, 1e-6f);
        EXPECT_NEAR(bumped.y, plain.y, 1e-6f);
        EXPECT_NEAR(bumped.z, plain.z, 1e-6f);
    }
}

TEST(SphereBump, LookupUsesTheTextureProjectionWithBumpScaleAndOffset) {
    ORV_primitiveSphere s = unitSphere();
    FixedNormalBumpmap flat({0, -1, 0});
    s.material.setBumpmap(&flat, 2, 4, 0.25f, 0.5f);
    SurfaceHit hit = surfaceOf(s);
    Vector3 n;
    s.getNormal(hit, {0, 1, 0}, n);  // projection (0.5, 1)
    // Bump lookups apply offset and then scale to the texture projection: (0.5 + 0.25) × 2 = 1.5
    // and (1 + 0.5) × 4 = 6.
    EXPECT_EQ(flat.askedU, (0.5f + 0.25f) * 2);
    EXPECT_EQ(flat.askedV, (1.0f + 0.5f) * 4);
}

TEST(SphereBump, DegenerateTangentAtMinusXReducesToTheNormalTerm) {
    ORV_primitiveSphere s = unitSphere();
    FixedNormalBumpmap tilted({0.3f, -0.5f, 0.7f});
    s.material.setBumpmap(&tilted, 1, 1, 0, 0);
    SurfaceHit hit = surfaceOf(s);
    Vector3 n;
    s.getNormal(hit, {-1, 0, 0}, n);
    // T = (1,0,0) x (-1,0,0) = 0, so only -d1 * n remains: -(-0.5) * (-1, 0, 0).
    EXPECT_EQ(n.x, -0.5f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    // At exactly +x the reference axis switches to z and the frame stays regular.
    s.getNormal(hit, {1, 0, 0}, n);
    // A nonzero y or z part shows that the tangent terms contribute at +x, unlike the degenerate
    // -x case.
    EXPECT_GT(n.x, 0.0f);
    EXPECT_NE(n.y * n.y + n.z * n.z, 0.0f);
}
