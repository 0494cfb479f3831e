#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/csgdiff.h"
#include "geometry/plane.h"
#include "surface/texture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/scene_parts.h"
#include "tracer/scene.h"
#include "tracer/sceneframe.h"
#include "tracer/shading.h"

using testsupport::makeLight;
using testsupport::makeSphere;
using testsupport::plainMaterial;
using testsupport::RecordingScreen;

namespace {

// Answers every query with one fixed interval and counts the queries.
class FixedPrimitive : public ORV_primitiveBase {
public:
    FixedPrimitive(float entry, float exit) : entry(entry), exit(exit) { material = plainMaterial({0, 0, 1}); }
    bool intersect(const Ray&, HitList& hits, QueryContext&) const override {
        queries++;
        append(hits, entry, exit, this, this);
        return true;
    }
    bool intersectEye(const Ray& ray, int, int, HitList& hits, QueryContext& context) const override {
        return intersect(ray, hits, context);
    }
    void normalOn(SurfaceHit&, uint64_t, const Vector3&, Vector3& n) const override { n = {0, 0, -1}; }
    void colorOn(const SurfaceHit&, uint64_t, ColorRGB& c, float*, bool& seam) const override {
        c = material.color;
        seam = false;
    }
    float entry, exit;
    mutable int queries = 0;  // counted by the test double, not by the engine
};

// A scene that owns the primitives registered through it.
class ShadingTest : public testing::Test {
protected:
    ShadingTest() : vp(64, 48) { vp.attach(scene); }
    ORV_primitiveSphere* sphere(Vector3 c, float r, const ORV_material& m) {
        ORV_primitiveSphere* s = makeSphere(c, r, m);
        owned.emplace_back(s);
        scene.addSphere(s);
        return s;
    }
    // Half-space y >= level (facing -y).
    ORV_primitivePlane* plane(float level) {
        auto* p = new ORV_primitivePlane();
        owned.emplace_back(p);
        p->position = {0, level, 0};
        p->applyOrientation();
        p->setMaterial(plainMaterial({0, 1, 0}));
        scene.addPlane(p);
        return p;
    }
    FixedPrimitive* fixed(float entry, float exit) {
        auto* p = new FixedPrimitive(entry, exit);
        owned.emplace_back(p);
        scene.addObject(p);
        return p;
    }
    // Frame set-up for the eye at `eye` looking along +z.
    void prepare(Vector3 eye) { prepareOn(eye, &vp.renderer.view()); }
    // The same without a screen: nothing is culled by it, so that any
    // direction may be used for an eye ray.
    void prepareWithoutScreen(Vector3 eye) { prepareOn(eye, nullptr); }
    void prepareOn(Vector3 eye, CameraView* view) {
        scene.camera.setPosition(eye);
        scene.prepareFrameSetup(0, view);
        context.rays = RayCounters();
    }
    // Traces an eye ray; screen culling is switched off so that any direction may be used.
    PixelSample traceEye(Vector3 eye, Vector3 dir) {
        prepareWithoutScreen(eye);
        return tracePrimary(scene, context, vp.width / 2, vp.height / 2, Ray{eye, dir});
    }

    RecordingScreen vp;
    ORV_scene scene;
    TraceContext context;  // the tracing thread's state
    std::vector<std::unique_ptr<ORV_primitiveBase>> owned;
};

void expectColor(const ColorRGB& c, float r, float g, float b, float eps = 1e-5f) {
    EXPECT_NEAR(c.r, r, eps);
    EXPECT_NEAR(c.g, g, eps);
    EXPECT_NEAR(c.b, b, eps);
}

}  // namespace

TEST_F(ShadingTest, EyeRayFromInsideASphereSeesItsFarSurface) {
    ORV_primitiveSphere* s = sphere({0, 0, 0}, 2.0f, plainMaterial({1, 0, 0}));
    prepare({0, 0, 0});
    SurfaceHit nearest;
    float t = 0;
    ASSERT_TRUE(findNearestPrimary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, 32, 24, nearest, t));
    EXPECT_EQ(nearest.primitive, s);
    EXPECT_EQ(t, 2.0f);
    ASSERT_TRUE(findNearest(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, nearest, t));
    EXPECT_EQ(t, 2.0f);
}

TEST_F(ShadingTest, SearchesReadIntervalsByTheFirstPositiveRule) {
    // (-2, 5): the ray starts inside, the visible surface is the exit.
    FixedPrimitive* inside = fixed(-2.0f, 5.0f);
    // An unbounded half-space around the origin is invisible.
    fixed(HIT_NEAR, HIT_FAR);
    // Wholly behind the origin.
    fixed(-5.0f, -2.0f);
    prepare({0, 0, 0});
    SurfaceHit nearest;
    float t;
    ASSERT_TRUE(findNearestPrimary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, 0, 0, nearest, t));
    EXPECT_EQ(nearest.primitive, inside);
    EXPECT_EQ(t, 5.0f);
    ASSERT_TRUE(findNearest(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, nearest, t));
    EXPECT_EQ(nearest.primitive, inside);
}

TEST_F(ShadingTest, NothingVisibleMeansNoHit) {
    fixed(HIT_NEAR, HIT_FAR);
    sphere({0, 0, -10}, 1.0f, plainMaterial({1, 0, 0}));  // behind the eye
    prepare({0, 0, 0});
    SurfaceHit nearest;
    float t;
    EXPECT_FALSE(findNearestPrimary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, 32, 24, nearest, t));
    EXPECT_FALSE(findNearest(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, nearest, t));
}

TEST_F(ShadingTest, HitsBeyondTheSearchLimitAreNoHits) {
    // Positive, so the first-positive rule takes it, but never nearer than the
    // search limit: neither search may report it without a primitive.
    fixed(INFINITY, INFINITY);
    prepare({0, 0, 0});
    SurfaceHit nearest;
    float t;
    ASSERT_FALSE(findNearestPrimary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, 32, 24, nearest, t));
    ASSERT_FALSE(findNearest(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, nearest, t));
    // Both traces show a miss.
    EXPECT_EQ(traceEye({0, 0, 0}, {0, 0, 1}).primitive, &missMarker);
    expectColor(traceSecondary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}), 0, 0, 0);
    // A recorded hit still wins over it.
    FixedPrimitive* near = fixed(3.0f, 4.0f);
    ASSERT_TRUE(findNearest(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, nearest, t));
    EXPECT_EQ(nearest.primitive, near);
}

TEST_F(ShadingTest, TiesGoToThePrimitiveExaminedLater) {
    // A sphere surface at 4 and two general objects entered at 4: the last general object wins.
    sphere({0, 0, 5}, 1.0f, plainMaterial({1, 0, 0}));
    fixed(4.0f, 9.0f);
    FixedPrimitive* last = fixed(4.0f, 7.0f);
    fixed(4.5f, 7.0f);  // farther: does not take over
    prepare({0, 0, 0});
    SurfaceHit nearest;
    float t;
    ASSERT_TRUE(findNearestPrimary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, 32, 24, nearest, t));
    EXPECT_EQ(nearest.primitive, last);
    EXPECT_EQ(t, 4.0f);
    ASSERT_TRUE(findNearest(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}, nearest, t));
    EXPECT_EQ(nearest.primitive, last);
}

TEST_F(ShadingTest, TiesGoToAGeneralObjectOverAPlaneOverASphere) {
    // Along +y from (0, -4, 0) the sphere, the plane and the general object all start at 4.
    sphere({0, 1, 0}, 1.0f, plainMaterial({1, 0, 0}));
    ORV_primitivePlane* p = plane(0.0f);
    const Ray up = {{0, -4, 0}, {0, 1, 0}};
    prepareWithoutScreen({0, -4, 0});
    SurfaceHit nearest;
    float t;
    ASSERT_TRUE(findNearestPrimary(scene, context, up, 0, 0, nearest, t));
    EXPECT_EQ(nearest.primitive, p);
    EXPECT_EQ(t, 4.0f);
    ASSERT_TRUE(findNearest(scene, context, up, nearest, t));
    EXPECT_EQ(nearest.primitive, p);
    FixedPrimitive* g = fixed(4.0f, 5.0f);
    ASSERT_TRUE(findNearestPrimary(scene, context, up, 0, 0, nearest, t));
    EXPECT_EQ(nearest.primitive, g);
    ASSERT_TRUE(findNearest(scene, context, up, nearest, t));
    EXPECT_EQ(nearest.primitive, g);
}

TEST_F(ShadingTest, ShadowTestAsksPlanesBeforeSpheres) {
    ORV_primitiveSphere* s = sphere({0, 3, 0}, 1.0f, plainMaterial({1, 1, 1}));
    ORV_primitivePlane* p = plane(5.0f);  // both lie between (0, 0, 0) and a light at (0, 10, 0)
    scene.addLight(makeLight({0, 10, 0}));
    EXPECT_TRUE(isShadowed(scene, context, {0, 0, 0}, 0, {0, 1, 0}, 100.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, p);
    p->castsShadows = false;
    context.occluder(&scene, 0) = OccluderCache();
    EXPECT_TRUE(isShadowed(scene, context, {0, 0, 0}, 0, {0, 1, 0}, 100.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, s);
}

TEST_F(ShadingTest, EyeRaysAreCulledByScreenRectanglesOtherRaysAreNot) {
    ORV_primitiveSphere* s = sphere({0, 0, 10}, 1.0f, plainMaterial({1, 0, 0}));
    prepare({0, 0, 0});
    ASSERT_TRUE(s->screenRectValid);
    const Ray centre = {{0, 0, 0}, {0, 0, 1}};
    SurfaceHit nearest;
    float t;
    EXPECT_TRUE(findNearestPrimary(scene, context, centre, 32, 24, nearest, t));
    // The same ray claimed for a grid point outside the rectangle is culled.
    EXPECT_FALSE(findNearestPrimary(scene, context, centre, 0, 0, nearest, t));
    EXPECT_TRUE(findNearest(scene, context, centre, nearest, t));
}

TEST_F(ShadingTest, MissGivesTheMarkerFullLightAndBlackOrFog) {
    PixelSample s = traceEye({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(s.primitive, &missMarker);
    EXPECT_EQ(s.material, &missMarker.material);
    expectColor(s.surfaceColor, 0, 0, 0);
    expectColor(s.light, 1, 1, 1);
    expectColor(s.highlight, 0, 0, 0);
    EXPECT_FALSE(s.seam);
    scene.fogEnabled = true;
    scene.fogColor = {0.2f, 0.3f, 0.4f};
    s = traceEye({0, 0, 0}, {0, 0, 1});
    expectColor(s.surfaceColor, 0.2f, 0.3f, 0.4f);
    expectColor(traceSecondary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}), 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(context.primaryDepth, 0);
    EXPECT_EQ(context.secondaryDepth, 0);
}

TEST_F(ShadingTest, LitSampleSeparatesAmbientDiffuseAndHighlight) {
    ORV_material m = plainMaterial({0.5f, 0.25f, 1.0f}, 0.1f);
    m.setSpecular(0.5f);
    m.specularColor = {1, 0.5f, 0};
    ORV_primitiveSphere* s = sphere({0, 0, 0}, 1.0f, m);
    // Light straight behind the eye: N = L = V, so N.L = N.H = 1.
    scene.addLight(makeLight({0, 0, -6}, {1, 1, 0.5f}, 0.8f));
    const PixelSample p = traceEye({0, 0, -5}, {0, 0, 1});
    EXPECT_EQ(p.primitive, s);
    EXPECT_EQ(p.material, &s->material);
    expectColor(p.surfaceColor, 0.5f, 0.25f, 1.0f);
    expectColor(p.light, 0.1f + 0.8f, 0.1f + 0.8f, 0.1f + 0.4f);
    expectColor(p.highlight, 0.8f, 0.4f, 0.0f);
    EXPECT_EQ(context.rays.primary, 1);
    EXPECT_EQ(context.rays.shadow, 1);
    EXPECT_EQ(context.rays.secondary, 0);
}

TEST_F(ShadingTest, UnshadedPrimitiveIsShownAtFullLightWithoutShadowRays) {
    ORV_primitiveSphere* s = sphere({0, 0, 0}, 1.0f, plainMaterial({0.5f, 0.5f, 0.5f}));
    s->shaded = false;
    scene.addLight(makeLight({0, 0, -6}));
    const PixelSample p = traceEye({0, 0, -5}, {0, 0, 1});
    expectColor(p.light, 1, 1, 1);
    expectColor(p.highlight, 0, 0, 0);
    EXPECT_EQ(context.rays.shadow, 0);
}

TEST_F(ShadingTest, DirectionToTheLightIsTheOffsetDividedByItsLength) {
    // Surface at z = 5 facing -z, white, no ambient, casting no shadow, so
    // the light gathered is exactly N.L = -L.z for both kinds of rays.
    FixedPrimitive* f = fixed(5.0f, 6.0f);
    f->material.ambient = 0.0f;
    f->material.color = {1, 1, 1};
    f->castsShadows = false;
    // Offset (1, 1, -3): dividing by its length and multiplying by the
    // reciprocal of the length round differently in single precision.
    scene.addLight(makeLight({1, 1, 2}));
    const float dz = -3.0f;
    const float d2 = 1.0f * 1.0f + 1.0f * 1.0f + dz * dz;
    const float expected = -(dz / std::sqrt(d2));
    const PixelSample p = traceEye({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(p.light.r, expected);
    EXPECT_EQ(traceSecondary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}).r, expected);
}

TEST_F(ShadingTest, PointExactlyAtRangeIsLitBeyondIsNot) {
    sphere({0, 0, 0}, 1.0f, plainMaterial({1, 1, 1}, 0.1f));
    ORV_pointLight* light = makeLight({0, 0, -6});  // 5 from the hit point (0, 0, -1)
    scene.addLight(light);
    light->setRange(5.0f);
    EXPECT_EQ(light->rangeSquared(), 25.0f);
    EXPECT_NEAR(traceEye({0, 0, -5}, {0, 0, 1}).light.r, 1.1f, 1e-6f);
    light->setRange(4.999f);
    EXPECT_NEAR(traceEye({0, 0, -5}, {0, 0, 1}).light.r, 0.1f, 1e-6f);
    EXPECT_EQ(context.rays.shadow, 0);  // out of range: no shadow ray
}

TEST_F(ShadingTest, LightExactlyOnTheHitPointGivesNothing) {
    // Surface at z = 5 facing -z; the light sits on the hit point (0, 0, 5).
    ORV_material m = plainMaterial({1, 1, 1}, 0.25f);
    m.setSpecular(1.0f);
    FixedPrimitive* f = fixed(5.0f, 6.0f);
    f->setMaterial(m);
    scene.addLight(makeLight({0, 0, 5}));
    const PixelSample p = traceEye({0, 0, 0}, {0, 0, 1});
    expectColor(p.light, 0.25f, 0.25f, 0.25f);
    expectColor(p.highlight, 0, 0, 0);
    expectColor(traceSecondary(scene, context, Ray{{0, 0, 0}, {0, 0, 1}}), 0.25f, 0.25f, 0.25f);
    EXPECT_EQ(context.rays.shadow, 0);
}

TEST(LightTerms, AttenuationDimsDiffuseButNotEyeRayHighlights) {
    ORV_material m = plainMaterial({1, 1, 1});
    m.setSpecular(1.0f);
    ORV_pointLight light;
    light.lightColor = {1, 1, 1};
    light.setIntensity(1.0f);
    light.setAttenuation(0.01f);
    const Vector3 n = {0, 0, -1};
    ColorRGB diffuse, highlight;
    // d2 = 25: factor max(1, 0.25) = 1.
    shadeLightSeparate(n, n, light, m, n, 25.0f, diffuse, highlight);
    expectColor(diffuse, 1, 1, 1);
    expectColor(highlight, 1, 1, 1);
    // d2 = 400: diffuse divided by 4, highlight kept.
    shadeLightSeparate(n, n, light, m, n, 400.0f, diffuse, highlight);
    expectColor(diffuse, 0.25f, 0.25f, 0.25f);
    expectColor(highlight, 1, 1, 1);
    // Secondary rays attenuate the whole result: (1 + 1 * 0.5) / 4.
    expectColor(shadeLightCombined(n, n, light, m, n, {0.5f, 0.5f, 0.5f}, 400.0f), 0.375f, 0.375f, 0.375f);
    light.setAttenuation(0.0f);
    EXPECT_FALSE(light.attenuates());
    shadeLightSeparate(n, n, light, m, n, 400.0f, diffuse, highlight);
    expectColor(diffuse, 1, 1, 1);
}

TEST(LightTerms, SurfacesFacingAwayGetNothingAndSpecularIsOptional) {
    ORV_material m = plainMaterial({1, 1, 1});
    ORV_pointLight light;
    light.lightColor = {1, 0.5f, 0.25f};
    light.setIntensity(2.0f);
    const Vector3 n = {0, 0, -1};
    const Vector3 away = {0, 0, 1};
    ColorRGB diffuse, highlight;
    shadeLightSeparate(away, n, light, m, n, 1.0f, diffuse, highlight);
    expectColor(diffuse, 0, 0, 0);
    expectColor(highlight, 0, 0, 0);
    // 60 degrees: N.L = 0.5.
    const Vector3 l = {0, 0.8660254f, -0.5f};
    shadeLightSeparate(l, n, light, m, n, 1.0f, diffuse, highlight);
    expectColor(diffuse, 1.0f, 0.5f, 0.25f);
    expectColor(shadeLightCombined(l, n, light, m, n, {0.5f, 1, 1}, 1.0f), 0.5f, 0.5f, 0.25f);
}

TEST(LightTerms, LightOppositeTheViewerGivesNoHighlight) {
    // L = -V: the half vector L + V is zero.
    ORV_material m = plainMaterial({1, 1, 1});
    m.setSpecular(1.0f);
    ORV_pointLight light;
    light.lightColor = {1, 1, 1};
    light.setIntensity(1.0f);
    const Vector3 n = {0, 0, -1};
    const Vector3 behind = {0, 0, 1};
    ColorRGB diffuse, highlight;
    shadeLightSeparate(behind, n, light, m, n, 1.0f, diffuse, highlight);
    expectColor(diffuse, 0, 0, 0);
    expectColor(highlight, 0, 0, 0);
    expectColor(shadeLightCombined(behind, n, light, m, n, {1, 1, 1}, 1.0f), 0, 0, 0);
}

TEST_F(ShadingTest, ShadowCacheIsTriedFirstAndSurvivesMisses) {
    ORV_material m = plainMaterial({1, 1, 1});
    ORV_primitiveSphere* blocker = sphere({0, 0, 5}, 1.0f, m);
    ORV_primitiveSphere* other = sphere({0, 3, 5}, 1.0f, m);
    FixedPrimitive* general = fixed(2.0f, 3.0f);  // blocks every ray between 2 and 3
    general->castsShadows = false;
    scene.addLight(makeLight({0, 0, 10}));  // light 0
    const Vector3 l = {0, 0, 1};
    // The first occluder in list order (spheres before general objects) is cached.
    EXPECT_TRUE(isShadowed(scene, context, {0, 0, 0}, 0, l, 100.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, blocker);
    EXPECT_EQ(general->queries, 0);  // castsShadows false: never asked
    // A cached primitive is tested even when it no longer casts shadows, and alone.
    general->castsShadows = true;
    context.occluder(&scene, 0) = {general, -1};
    blocker->castsShadows = false;
    EXPECT_TRUE(isShadowed(scene, context, {0, 0, 0}, 0, l, 100.0f));
    EXPECT_EQ(general->queries, 1);
    EXPECT_EQ(context.occluder(&scene, 0).primitive, general);
    // An occluder beyond the light does not shadow; the miss keeps the cache.
    EXPECT_FALSE(isShadowed(scene, context, {0, 0, 0}, 0, l, 1.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, general);
    // A new occluder replaces the cache.
    general->castsShadows = false;
    context.occluder(&scene, 0) = OccluderCache();
    EXPECT_TRUE(isShadowed(scene, context, {0, 0, 0}, 0, {0, 0.6f, 0.8f}, 100.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, other);
}

TEST_F(ShadingTest, ShadowRayStartsOffTheSurface) {
    // A point on the blocker's own surface, light outside: the offset keeps the
    // surface from shadowing itself.
    ORV_primitiveSphere* s = sphere({0, 0, 0}, 1.0f, plainMaterial({1, 1, 1}));
    scene.addLight(makeLight({0, 0, 4}));  // light 0
    EXPECT_FALSE(isShadowed(scene, context, {0, 0, -1}, 0, {0, 0, -1}, 25.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, nullptr);
    // Light on the far side: the sphere itself is the occluder.
    EXPECT_TRUE(isShadowed(scene, context, {0, 0, -1}, 0, {0, 0, 1}, 25.0f));
    EXPECT_EQ(context.occluder(&scene, 0).primitive, s);
}

TEST_F(ShadingTest, ShadowedPointGetsAmbientOnly) {
    sphere({0, 0, 0}, 1.0f, plainMaterial({1, 1, 1}, 0.2f));
    sphere({0, 0, -3}, 0.5f, plainMaterial({1, 1, 1}));
    scene.addLight(makeLight({0, 0, -8}));
    // Eye beside the blocker, looking at the lit face of the big sphere.
    const Vector3 eye = {0, -1.5f, -4};
    Vector3 dir = {0, 1.5f, 3};
    normalize(dir);
    const PixelSample p = traceEye(eye, dir);
    ASSERT_NE(p.primitive, &missMarker);
    EXPECT_NEAR(p.light.r, 0.2f, 1e-6f);
}

TEST_F(ShadingTest, FogAtAndBeyondTheFogDistance) {
    ORV_material m = plainMaterial({1, 0, 0}, 0.5f);
    m.setSpecular(1.0f);
    sphere({0, 0, 0}, 1.0f, m);
    scene.addLight(makeLight({0, 0, -20}));
    scene.fogEnabled = true;
    scene.fogColor = {0.25f, 0.5f, 0.75f};
    // Surface at distance 4 from the eye.
    for (float fogDistance : {4.0f, 3.0f}) {
        SCOPED_TRACE(fogDistance);
        scene.fogDistance = fogDistance;
        const PixelSample p = traceEye({0, 0, -5}, {0, 0, 1});
        expectColor(p.light, 0, 0, 0);
        // Fog colour plus the highlight gathered before it (N = L = V: full highlight).
        expectColor(p.highlight, 1.25f, 1.5f, 1.75f);
        expectColor(p.surfaceColor, 1, 0, 0);
        expectColor(traceSecondary(scene, context, Ray{{0, 0, -5}, {0, 0, 1}}), 0.25f, 0.5f, 0.75f);
    }
    // Half way: light and secondary colours blend half and half.
    scene.fogDistance = 8.0f;
    const PixelSample p = traceEye({0, 0, -5}, {0, 0, 1});
    expectColor(p.light, 0.75f, 0.75f, 0.75f);
    expectColor(p.highlight, 1.125f, 1.25f, 1.375f);
    // Secondary: (0.5 * red + 1 * red + white highlight) halved plus half the fog.
    expectColor(traceSecondary(scene, context, Ray{{0, 0, -5}, {0, 0, 1}}), 1.25f * 1.0f + 0.125f, 0.5f + 0.25f,
                0.5f + 0.375f);
}

TEST(Refraction, RatioOneGoesStraightThroughAndTotalReflectionMirrors) {
    ORV_material glass;
    glass.setRefraction(true, 1.0f, 1.0f);
    const Vector3 n = {0, 0, -1};
    Vector3 d = {0.3f, 0.4f, 0.8660254f};
    normalize(d);
    const Vector3 entering = refractDirection(n, d, glass);
    EXPECT_NEAR(entering.x, d.x, 1e-6f);
    EXPECT_NEAR(entering.y, d.y, 1e-6f);
    EXPECT_NEAR(entering.z, d.z, 1e-6f);
    // Leaving (normal along the ray): still straight.
    const Vector3 leaving = refractDirection({0, 0, 1}, d, glass);
    EXPECT_NEAR(leaving.x, d.x, 1e-6f);
    EXPECT_NEAR(leaving.z, d.z, 1e-6f);

    // Glass 1.5 seen from inside at 60 degrees: sin 60 * 1.5 > 1, mirrored.
    glass.setRefraction(true, 1.0f, 1.5f);
    const Vector3 inside = {0.8660254f, 0, 0.5f};
    const Vector3 mirrored = refractDirection({0, 0, 1}, inside, glass);
    EXPECT_NEAR(mirrored.x, 0.8660254f, 1e-6f);
    EXPECT_NEAR(mirrored.z, -0.5f, 1e-6f);
    // Entering at normal incidence bends nothing; at 30 degrees Snell's law holds.
    const Vector3 in30 = {0.5f, 0, 0.8660254f};
    const Vector3 bent = refractDirection(n, in30, glass);
    EXPECT_NEAR(bent.x, 0.5f / 1.5f, 1e-6f);
    EXPECT_NEAR(bent.x * bent.x + bent.y * bent.y + bent.z * bent.z, 1.0f, 1e-5f);
}

TEST(Materials, SettersKeepDerivedFieldsAndCopiesShareImages) {
    ORV_material m;
    m.setSpecular(0.5f);
    EXPECT_EQ(m.specularPower(), 64.0f);
    EXPECT_TRUE(m.hasSpecular());
    m.setSpecular(0.0f);
    EXPECT_FALSE(m.hasSpecular());
    m.setRefraction(true, 1.0f, 1.5f);
    EXPECT_NEAR(m.ratioEnter(), 0.6667f, 1e-4f);
    EXPECT_NEAR(m.ratioEnterSquared(), 0.4444f, 1e-4f);
    EXPECT_EQ(m.ratioLeave(), 1.5f);
    EXPECT_EQ(m.ratioLeaveSquared(), 2.25f);
    m.setReflection(0.3f);
    m.setTransparency(0.0f);
    EXPECT_TRUE(m.hasReflection());
    EXPECT_FALSE(m.hasTransparency());
    ORV_textureBitmap texture;
    ORV_textureBitmap* image = &texture;
    m.setTexture(image, 2, 3, 0.5f, 0.25f);
    ORV_primitiveSphere s;
    ORV_material* own = s.setMaterial(m);
    EXPECT_EQ(own, &s.material);
    m.setReflection(0.9f);
    m.texture = nullptr;
    EXPECT_EQ(own->reflection(), 0.3f);
    EXPECT_EQ(own->texture, image);
    EXPECT_EQ(own->textureScale.v, 3.0f);
    EXPECT_EQ(own->textureOffset.u, 0.5f);
    EXPECT_EQ(own->ratioLeave(), 1.5f);
}

TEST_F(ShadingTest, ClearGlassAtRatioOneShowsWhatLiesBehindIt) {
    ORV_material glass = plainMaterial({0, 0, 0}, 0.0f);
    glass.setTransparency(1.0f);
    glass.setRefraction(true, 1.0f, 1.0f);
    sphere({0, 0, 0}, 1.0f, glass);
    ORV_primitiveSphere* target = sphere({0, 0, 5}, 1.0f, plainMaterial({0, 1, 0}, 1.0f));
    target->shaded = false;
    const PixelSample p = traceEye({0, 0, -5}, {0, 0, 1});
    expectColor(p.highlight, 0, 1, 0);
    // Entry, exit, then the target: two nested transmitted rays.
    EXPECT_EQ(context.rays.secondary, 2);
    // A transparent material without refraction behaves the same.
    EXPECT_EQ(context.primaryDepth, 0);
    EXPECT_EQ(context.secondaryDepth, 0);
}

TEST_F(ShadingTest, RefractionWithoutTransparencySpawnsNoRay) {
    ORV_material m = plainMaterial({1, 1, 1});
    m.setRefraction(true, 1.0f, 1.5f);
    sphere({0, 0, 0}, 1.0f, m);
    traceEye({0, 0, -5}, {0, 0, 1});
    EXPECT_EQ(context.rays.secondary, 0);
}

TEST_F(ShadingTest, ReflectionDepthLimitEndsMirrorChains) {
    // Two mirror spheres facing each other along z, an eye ray between them.
    ORV_material mirror = plainMaterial({0.5f, 0.5f, 0.5f}, 1.0f);
    mirror.setReflection(1.0f);
    ORV_primitiveSphere* a = sphere({0, 0, 5}, 1.0f, mirror);
    ORV_primitiveSphere* b = sphere({0, 0, -5}, 1.0f, mirror);
    a->shaded = false;
    b->shaded = false;
    prepare({0, 0, 0});
    const Ray ray = {{0, 0, 0}, {0, 0, 1}};
    // At depth 4 the mirror shows its own colour only.
    context.secondaryDepth = 3;
    ColorRGB c = traceSecondary(scene, context, ray);
    expectColor(c, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(context.rays.secondary, 1);
    // At depth 3 it still reflects once more.
    context.secondaryDepth = 2;
    context.rays = RayCounters();
    c = traceSecondary(scene, context, ray);
    expectColor(c, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(context.rays.secondary, 2);
    context.secondaryDepth = 0;
    // From an eye ray: four nested secondary rays in all.
    context.rays = RayCounters();
    const PixelSample p = tracePrimary(scene, context, 32, 24, ray);
    EXPECT_EQ(context.rays.secondary, 4);
    expectColor(p.highlight, 2.0f, 2.0f, 2.0f);
    EXPECT_EQ(context.secondaryDepth, 0);
}

TEST_F(ShadingTest, RaysTrappedByTotalInternalReflectionAreBounded) {
    // A refracting sphere seen from inside at a grazing angle reflects forever
    // without the nesting bound.
    ORV_material glass = plainMaterial({0.1f, 0.1f, 0.1f}, 1.0f);
    glass.setTransparency(1.0f);
    glass.setRefraction(true, 1.0f, 3.0f);
    ORV_primitiveSphere* s = sphere({0, 0, 0}, 1.0f, glass);
    s->shaded = false;
    prepare({0, 0, 0});
    Vector3 dir = {1, 0, 0.05f};
    normalize(dir);
    const ColorRGB c = traceSecondary(scene, context, Ray{{0, 0.9f, 0}, dir});
    EXPECT_EQ(context.rays.secondary, MAX_TRANSMIT_DEPTH);
    EXPECT_EQ(context.secondaryDepth, 0);
    // Each level adds the surface colour once; the refused ray adds black.
    EXPECT_NEAR(c.r, 0.1f * MAX_TRANSMIT_DEPTH, 1e-5f);
}

TEST_F(ShadingTest, GlassFarFromTheEyeIsEnteredAndLeftOnce) {
    // A glass ball about 17 units from the eye, as Redud Izud's bird is from
    // its camera. The eye-ray directions of the show are a few units in the
    // last place longer or shorter than 1 (the viewport's table turned by the
    // camera and the object's frame; 4e-7 is what they are off there), which
    // puts a hit this far away about 1e-4 off the surface. Every eye ray
    // through the ball must still cross its surface twice, in and out, before
    // it sees the target behind: a transmitted ray that starts on the wrong
    // side of the surface meets it again at once and crosses it once more.
    ORV_material glass = plainMaterial({0, 0, 0}, 0.0f);
    glass.setTransparency(0.8f);
    glass.setRefraction(true, 1.0f, 1.05f);
    const Vector3 centre = {0.13f, 2.59f, 8.0f};
    sphere(centre, 1.0f, glass);
    ORV_primitiveSphere* target = sphere({40, 20, 0}, 30.0f, plainMaterial({0, 1, 0}, 1.0f));
    target->shaded = false;
    const Vector3 eye = {-9.27f, -7.5f, 11.79f};
    prepareWithoutScreen(eye);

    // Aim points over the ball's disc as the eye sees it, off its rim.
    Vector3 view = {centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
    normalize(view);
    Vector3 side = {view.z, 0, -view.x};
    normalize(side);
    const Vector3 up = {view.y * side.z - view.z * side.y, view.z * side.x - view.x * side.z,
                        view.x * side.y - view.y * side.x};
    constexpr int STEPS = 12;
    constexpr float REACH = 0.9f;           // of the radius
    constexpr float LENGTH = 1.0f + 4e-7f;  // of an eye-ray direction
    int crossedTwice = 0, aimed = 0;
    for (int i = -STEPS; i <= STEPS; ++i) {
        for (int j = -STEPS; j <= STEPS; ++j) {
            const float a = REACH * static_cast<float>(i) / STEPS, b = REACH * static_cast<float>(j) / STEPS;
            if (a * a + b * b > REACH * REACH) continue;
            Vector3 dir = {centre.x + a * side.x + b * up.x - eye.x, centre.y + a * side.y + b * up.y - eye.y,
                           centre.z + a * side.z + b * up.z - eye.z};
            normalize(dir);
            dir = {dir.x * LENGTH, dir.y * LENGTH, dir.z * LENGTH};
            context.rays = RayCounters();
            const PixelSample p = tracePrimary(scene, context, vp.width / 2, vp.height / 2, Ray{eye, dir});
            ++aimed;
            if (context.rays.secondary == 2 && std::fabs(p.highlight.g - 0.64f) < 1e-5f) ++crossedTwice;
        }
    }
    EXPECT_EQ(crossedTwice, aimed);
}

TEST_F(ShadingTest, GlassThinnerThanTheRefindDistanceIsCrossedOnceEachWay) {
    // A glass shell 0.004 thick: the ray that crosses its wall meets the
    // inner surface nearer than REFIND_DISTANCE, so searching again from that
    // far back would find the outer surface it has just left. Four crossings
    // (wall in, wall out, across the hollow, wall in and out) and the target.
    ORV_material glass = plainMaterial({0, 0, 0}, 0.0f);
    glass.setTransparency(1.0f);
    glass.setRefraction(true, 1.0f, 1.0f);
    constexpr float WALL = 0.004f;
    static_assert(WALL < REFIND_DISTANCE, "the wall must be thinner than the distance searched back");
    auto* shell = new ORV_primitiveCSGDiff();
    owned.emplace_back(shell);
    shell->operandA = makeSphere({0, 0, 0}, 1.0f, glass);
    shell->operandB = makeSphere({0, 0, 0}, 1.0f - WALL, glass);
    shell->setMaterial(glass);
    scene.addObject(shell);
    ORV_primitiveSphere* target = sphere({0, 0, 5}, 1.0f, plainMaterial({0, 1, 0}, 1.0f));
    target->shaded = false;
    const PixelSample p = traceEye({0.1f, 0.2f, -5}, {0, 0, 1});
    EXPECT_EQ(context.rays.secondary, 4);
    expectColor(p.highlight, 0, 1, 0);
}

TEST_F(ShadingTest, ShadowRaysOfTheBlockWalkAnswerAsTheListsDo) {
    // Casters the walk may skip (balls their rays miss), one that casts no
    // shadow but may sit in the cache, and a turned ring.
    ORV_material m = plainMaterial({1, 1, 1});
    std::vector<ORV_primitiveBase*> candidates = {nullptr};
    for (int i = 0; i < 5; ++i) candidates.push_back(sphere({-4.0f + 2.0f * i, 0.5f * i, 3.0f}, 0.7f, m));
    candidates.back()->castsShadows = false;
    ORV_primitiveBase* ring = scene.objectCreator.createSphereRing(2.0f, 1.7f, 0.4f, m, m, m);
    owned.emplace_back(ring);
    ring->rotateX(0.6f);
    ring->rotateY(0.3f);
    ring->position = {0.5f, -1.0f, 5.0f};
    ring->applyOrientation();
    scene.addObject(ring);
    candidates.push_back(ring);
    ORV_pointLight* light = makeLight({1.0f, -8.0f, 2.0f});
    scene.addLight(light);
    // A frame gathers the casters and their balls as seen from the light.
    renderFrame(scene, 0, vp.target());
    const SearchTables& tables = scene.searchTables();
    ASSERT_TRUE(tables.hasCones(0));
    // The same primitives and light in a scene that was never set up: its
    // shadow rays walk the lists.
    ORV_scene lists;
    for (int i = 0; i < scene.planes.count; ++i) lists.addPlane(scene.planes[i]);
    for (int i = 0; i < scene.spheres.count; ++i) lists.addSphere(scene.spheres[i]);
    for (int i = 0; i < scene.generalObjects.count; ++i) lists.addObject(scene.generalObjects[i]);
    lists.addLight(makeLight(light->position));
    ASSERT_FALSE(lists.searchTables().made());

    std::mt19937 random(99);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    int cachedSkipped = 0, shadowed = 0;
    TraceContext listContext;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 p = {6.0f * spread(random), 2.0f + 3.0f * spread(random), 4.0f + 4.0f * spread(random)};
        const Vector3 d = {light->position.x - p.x, light->position.y - p.y, light->position.z - p.z};
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        const float len = std::sqrt(d2);
        const Vector3 l = {d.x / len, d.y / len, d.z / len};
        // Both caches start from the same occluder, the walk's with its place among the casters.
        const ORV_primitiveBase* const start = candidates[static_cast<size_t>(i) % candidates.size()];
        const std::vector<const ORV_primitiveBase*>& casters = tables.shadowCasters();
        const auto at = std::find(casters.begin(), casters.end(), start);
        const int slot = start != nullptr && at != casters.end() ? static_cast<int>(at - casters.begin()) : -1;
        context.occluder(&scene, 0) = {start, slot};
        listContext.occluder(&lists, 0) = {start, -1};
        const bool walk = isShadowed(scene, context, p, 0, l, d2);
        const bool walked = isShadowed(lists, listContext, p, 0, l, d2);
        EXPECT_EQ(walk, walked) << "point " << i;
        EXPECT_EQ(context.occluder(&scene, 0).primitive, listContext.occluder(&lists, 0).primitive) << "point " << i;
        shadowed += walked;
        if (slot >= 0) cachedSkipped += tables.casterMissed(tables.conesOf(0)[slot], l, 0.01f * len);
    }
    EXPECT_GT(shadowed, 100);
    EXPECT_GT(cachedSkipped, 100);  // the cached occluder was skipped too
}
