#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/cylinder.h"
#include "geometry/objectcreator.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"

namespace {

// Materials told apart by their red channel.
ORV_material tagged(float tag) {
    ORV_material m;
    m.color = {tag, 0.5f, 0.5f};
    m.specularColor = {1, 1, 1};
    m.ambient = 0.1f;
    return m;
}

Vector3 unit(Vector3 v) { return normalize(v); }

// First visible distance along the ray and the shading answers at it, the way
// the renderer reads a compound: the query, then material, normal and colour.
struct Seen {
    bool hit = false;
    float t = 0;
    float materialTag = -1;
    Vector3 normal = {0, 0, 0};
};

Seen look(const ORV_primitiveBase& solid, const Ray& ray) {
    Seen s;
    QueryContext context;
    HitList hits;
    reset(hits);
    if (!solid.intersect(ray, hits, context) || !firstPositiveHit(hits, s.t)) return s;
    s.hit = true;
    SurfaceHit hit;
    hit.primitive = &solid;
    hit.record = hits.surface;
    s.materialTag = solid.getMaterial(hit)->color.r;
    const Vector3 p = {ray.origin.x + s.t * ray.direction.x, ray.origin.y + s.t * ray.direction.y,
                       ray.origin.z + s.t * ray.direction.z};
    solid.getNormal(hit, p, s.normal);
    return s;
}

// The operand a combination took, as bit 0 of a record's path names it.
const ORV_primitiveBase* taken(const ORV_primitiveCSGBase& c, uint64_t path) {
    return (path & 1u) != 0 ? c.operandB : c.operandA;
}

void countNodes(ORV_primitiveBase* node, std::set<ORV_primitiveBase*>& seen) {
    ASSERT_TRUE(seen.insert(node).second) << "a part appears twice in the tree";
    if (auto* c = dynamic_cast<ORV_primitiveCSGBase*>(node)) {
        EXPECT_EQ(c->boundingSphere, nullptr);
        EXPECT_FALSE(c->orientationApplied);
        countNodes(c->operandA, seen);
        countNodes(c->operandB, seen);
    }
}

class ObjectCreator : public ::testing::Test {
protected:
    ORV_objectCreator creator;
    ORV_material side = tagged(0.1f), bottom = tagged(0.2f), top = tagged(0.3f);
};

TEST_F(ObjectCreator, CylinderSegmentSeenThroughTheSide) {
    ORV_primitiveCSGDiff* seg = creator.createCylinderSegment(1, -0.1f, 0.1f, side, bottom, top);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(seg->intersect({{-5, 0, 0}, {1, 0, 0}}, hits, context));
    ASSERT_EQ(hits.count, 1);
    EXPECT_FLOAT_EQ(hits.entries[0].entry, 4.0f);
    EXPECT_FLOAT_EQ(hits.entries[0].exit, 6.0f);
    // The record names the cylinder: seg took the inner difference, which took the cylinder.
    const uint64_t path = hits.surface.operandPath;
    auto* inner = dynamic_cast<const ORV_primitiveCSGDiff*>(taken(*seg, path));
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(dynamic_cast<const ORV_primitiveCylinder*>(taken(*inner, path >> 1)), nullptr);
    SurfaceHit hit;
    hit.primitive = seg;
    hit.record = hits.surface;
    EXPECT_FLOAT_EQ(seg->getMaterial(hit)->color.r, 0.1f);
    delete seg;
}

TEST_F(ObjectCreator, CylinderSegmentCapsFaceOutwards) {
    ORV_primitiveCSGDiff* seg = creator.createCylinderSegment(2, -1, 1, side, bottom, top);
    // Enters through the bottom cap at 25/6, leaves through the top cap at 6.25.
    const Ray ray = {{0, 0, -5}, {0.28f, 0, 0.96f}};
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(seg->intersect(ray, hits, context));
    float t = 0;
    ASSERT_TRUE(firstPositiveHit(hits, t));
    EXPECT_NEAR(t, 25.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(hits.entries[hits.count - 1].exit, 6.25f, 1e-5f);
    Seen s = look(*seg, ray);
    EXPECT_FLOAT_EQ(s.materialTag, 0.2f);
    EXPECT_NEAR(s.normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(s.normal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(s.normal.z, -1.0f, 1e-6f);
    // From above the top cap, looking down the axis at a slant: the top cap, facing +z.
    s = look(*seg, {{0, 0, 5}, unit({0.1f, 0, -1})});
    ASSERT_TRUE(s.hit);
    EXPECT_FLOAT_EQ(s.materialTag, 0.3f);
    EXPECT_NEAR(s.normal.z, 1.0f, 1e-6f);
    // A ray exactly along the axis misses: the cylinder reports nothing for it.
    reset(hits);
    EXPECT_FALSE(seg->intersect({{0, 0, -5}, {0, 0, 1}}, hits, context));
    delete seg;
}

TEST_F(ObjectCreator, TubeHasAHoleWithInwardNormals) {
    ORV_material outer = tagged(0.4f), inner = tagged(0.5f), cap = tagged(0.6f);
    ORV_primitiveCSGDiff* tube = creator.createTube(2, 1, 4, outer, inner, cap);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(tube->intersect({{-5, 0, 0}, {1, 0, 0}}, hits, context));
    ASSERT_EQ(hits.count, 2);
    EXPECT_FLOAT_EQ(hits.entries[0].entry, 3.0f);
    EXPECT_FLOAT_EQ(hits.entries[0].exit, 4.0f);
    EXPECT_FLOAT_EQ(hits.entries[1].entry, 6.0f);
    EXPECT_FLOAT_EQ(hits.entries[1].exit, 7.0f);

    // From the axis: the inner surface, facing the hole, in the inner material.
    reset(hits);
    ASSERT_TRUE(tube->intersect({{0, 0, 0}, {1, 0, 0}}, hits, context));
    ASSERT_EQ(hits.count, 2);
    EXPECT_FLOAT_EQ(hits.entries[0].entry, -2.0f);
    EXPECT_FLOAT_EQ(hits.entries[0].exit, -1.0f);
    EXPECT_FLOAT_EQ(hits.entries[1].entry, 1.0f);
    EXPECT_FLOAT_EQ(hits.entries[1].exit, 2.0f);
    EXPECT_EQ(taken(*tube, hits.surface.operandPath), tube->operandB);
    Seen s = look(*tube, {{0, 0, 0}, {1, 0, 0}});
    EXPECT_FLOAT_EQ(s.t, 1.0f);
    EXPECT_FLOAT_EQ(s.materialTag, 0.5f);
    EXPECT_FLOAT_EQ(s.normal.x, -1.0f);
    // The caps between the radii, seen from above, in the cap material.
    s = look(*tube, {{1.5f, 0, 5}, unit({0, 0.05f, -1})});
    ASSERT_TRUE(s.hit);
    EXPECT_FLOAT_EQ(s.materialTag, 0.6f);
    EXPECT_NEAR(s.normal.z, 1.0f, 1e-6f);
    delete tube;
}

TEST_F(ObjectCreator, SphereSliceAndRing) {
    ORV_primitiveCSGDiff* slice = creator.createSphereSlice(2, -1, 0.5f, side, bottom, top);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(slice->intersect({{0, 0, -5}, unit({0, 0.001f, 1})}, hits, context));
    float t = 0;
    ASSERT_TRUE(firstPositiveHit(hits, t));
    EXPECT_NEAR(t, 4.0f, 1e-4f);
    EXPECT_NEAR(hits.entries[hits.count - 1].exit, 5.5f, 1e-4f);
    Seen s = look(*slice, {{0, 0, -5}, unit({0, 0.001f, 1})});
    EXPECT_FLOAT_EQ(s.materialTag, 0.2f);
    EXPECT_NEAR(s.normal.z, -1.0f, 1e-6f);
    // Through the curved band: the sphere material.
    s = look(*slice, {{-5, 0, 0}, {1, 0, 0}});
    EXPECT_FLOAT_EQ(s.t, 3.0f);
    EXPECT_FLOAT_EQ(s.materialTag, 0.1f);
    delete slice;

    ORV_primitiveCSGDiff* ring = creator.createSphereRing(2, 1, 2, side, bottom, top);
    reset(hits);
    ASSERT_TRUE(ring->intersect({{-5, 0, 0}, {1, 0, 0}}, hits, context));
    ASSERT_EQ(hits.count, 2);
    EXPECT_FLOAT_EQ(hits.entries[0].entry, 3.0f);
    EXPECT_FLOAT_EQ(hits.entries[0].exit, 4.0f);
    EXPECT_FLOAT_EQ(hits.entries[1].entry, 6.0f);
    EXPECT_FLOAT_EQ(hits.entries[1].exit, 7.0f);
    delete ring;
}

struct BoxCase {
    const char* name;
    Ray ray;
    float t;
    float materialTag;
    Vector3 normal;
};

TEST_F(ObjectCreator, BoxFacesShowTheirMaterials) {
    const ORV_material m[6] = {tagged(0.11f), tagged(0.12f), tagged(0.13f),
                               tagged(0.14f), tagged(0.15f), tagged(0.16f)};
    ORV_primitiveCSGInter* box = creator.createBox(2, 2, 2, m[0], m[1], m[2], m[3], m[4], m[5]);
    // A small y component keeps every ray off the exact parallel of the -y plane.
    const float e = 0.01f;
    const BoxCase cases[] = {
        {"+y face", {{0, 5, 0}, {0, -1, 0}}, 4.0f, 0.14f, {0, 1, 0}},
        {"-y face", {{0, -5, 0}, {0, 1, 0}}, 4.0f, 0.13f, {0, -1, 0}},
        {"+z face", {{0, 0, 5}, unit({0, e, -1})}, 4.0f, 0.12f, {0, 0, 1}},
        {"-z face", {{0, 0, -5}, unit({0, e, 1})}, 4.0f, 0.11f, {0, 0, -1}},
        {"-x face", {{-5, 0, 0}, unit({1, e, 0})}, 4.0f, 0.15f, {-1, 0, 0}},
        {"+x face", {{5, 0, 0}, unit({-1, e, 0})}, 4.0f, 0.16f, {1, 0, 0}},
    };
    for (const BoxCase& c : cases) {
        Seen s = look(*box, c.ray);
        ASSERT_TRUE(s.hit) << c.name;
        EXPECT_NEAR(s.t, c.t, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(s.materialTag, c.materialTag) << c.name;
        EXPECT_NEAR(s.normal.x, c.normal.x, 1e-6f) << c.name;
        EXPECT_NEAR(s.normal.y, c.normal.y, 1e-6f) << c.name;
        EXPECT_NEAR(s.normal.z, c.normal.z, 1e-6f) << c.name;
    }
    // Entry through +y, exit through -y.
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(box->intersect({{0, 5, 0}, {0, -1, 0}}, hits, context));
    ASSERT_EQ(hits.count, 1);
    EXPECT_NEAR(hits.entries[0].entry, 4.0f, 1e-5f);
    EXPECT_NEAR(hits.entries[0].exit, 6.0f, 1e-5f);
    // A ray with no y component misses, even straight through the middle.
    reset(hits);
    EXPECT_FALSE(box->intersect({{-5, 0, 0}, {1, 0, 0}}, hits, context));
    // Rays beside the box miss.
    EXPECT_FALSE(look(*box, {{1.5f, 5, 0}, {0, -1, 0}}).hit);
    delete box;
}

TEST_F(ObjectCreator, PyramidApexAndBase) {
    ORV_material stone = tagged(0.7f);
    constexpr float QUARTER_PI = 0.78539819f;
    ORV_primitiveCSGDiff* pyramid = creator.createPyramid(2, QUARTER_PI, stone);
    // Straight down the axis: in at the apex (height 1), out through the base.
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(pyramid->intersect({{0, 5, 0}, {0, -1, 0}}, hits, context));
    float t = 0;
    ASSERT_TRUE(firstPositiveHit(hits, t));
    EXPECT_NEAR(t, 4.0f, 1e-5f);
    EXPECT_NEAR(hits.entries[hits.count - 1].exit, 5.0f, 1e-5f);
    // Half way out along x the surface is at height 0.5, on the +x face.
    Seen s = look(*pyramid, {{0.5f, 5, 0}, {0, -1, 0}});
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.t, 4.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s.materialTag, 0.7f);
    EXPECT_NEAR(s.normal.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(s.normal.y, std::sqrt(0.5f), 1e-5f);
    // From below, the base faces -y.
    s = look(*pyramid, {{0.2f, -5, 0.3f}, {0, 1, 0}});
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.t, 5.0f, 1e-5f);
    EXPECT_NEAR(s.normal.y, -1.0f, 1e-6f);
    // Outside the base square: nothing.
    EXPECT_FALSE(look(*pyramid, {{1.2f, 5, 0}, {0, -1, 0}}).hit);
    delete pyramid;
}

TEST_F(ObjectCreator, TreesHoldEveryPartOnceWithDefaultPlacement) {
    ORV_material m = tagged(0.5f);
    struct Built {
        ORV_primitiveBase* root;
        size_t parts;
    };
    const Built built[] = {
        {creator.createCylinderSegment(1, -1, 1, m, m, m), 5},
        {creator.createSphereSlice(1, -1, 1, m, m, m), 5},
        {creator.createTube(2, 1, 2, m, m, m), 7},
        {creator.createSphereRing(2, 1, 2, m, m, m), 7},
        {creator.createBox(1, 2, 3, m, m, m, m, m, m), 11},
        {creator.createPyramid(2, 1.0f, m), 9},
    };
    for (const Built& b : built) {
        std::set<ORV_primitiveBase*> parts;
        countNodes(b.root, parts);
        EXPECT_EQ(parts.size(), b.parts);
        for (ORV_primitiveBase* p : parts) {
            const bool plane = dynamic_cast<ORV_primitivePlane*>(p) != nullptr;
            const bool combination = dynamic_cast<ORV_primitiveCSGBase*>(p) != nullptr;
            if (plane) {
                EXPECT_TRUE(p->orientationApplied);
            } else if (!combination) {
                EXPECT_EQ(p->position.x + p->position.y + p->position.z, 0.0f);
            }
        }
        EXPECT_EQ(b.root->position.x, 0.0f);
        delete b.root;  // deletes the whole tree once (checked under the address sanitizer)
    }
}

}  // namespace
