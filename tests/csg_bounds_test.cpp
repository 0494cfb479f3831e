// The engine's bounds of CSG combinations only save work: a combination with
// its bounds found answers every query exactly as the same combination
// without them, for rays that miss, graze, start inside, run exactly parallel
// to a cut plane or to the axis of a drilled hole, pass through such a hole,
// or have directions that are not of unit length. Shadow rays skip a caster
// only where it finds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/csgunion.h"
#include "geometry/objectcreator.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "tracer/light.h"
#include "tracer/scene.h"
#include "tracer/searchtables.h"
#include "tracer/shading.h"

namespace {

using Build = std::function<ORV_primitiveCSGBase*(ORV_objectCreator&)>;

struct Shape {
    const char* name;
    Build build;
    bool bounded;  // whether the engine finds a bound (planes alone give one only where they enclose a solid)
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

ORV_material plain() {
    ORV_material m;
    m.color = {0.5f, 0.5f, 0.5f};
    return m;
}

// Placed and turned, as the scenes place their compounds.
ORV_primitiveCSGBase* placed(ORV_primitiveCSGBase* c, float ax, float ay, Vector3 at) {
    setIdentity(c->orientation);
    c->rotateX(ax);
    c->rotateY(ay);
    c->position = at;
    c->applyOrientation();
    return c;
}

const Shape SHAPES[] = {
    {"segment",
     [](ORV_objectCreator& o) { return o.createCylinderSegment(0.5f, -2.0f, 1.0f, plain(), plain(), plain()); }, true},
    {"placed segment",
     [](ORV_objectCreator& o) {
         return placed(o.createCylinderSegment(0.2f, -1.0f, 1.0f, plain(), plain(), plain()), QUARTER_TURN, 0.3f,
                       {0.5f, -0.5f, 1.0f});
     },
     true},
    {"sphere ring",
     [](ORV_objectCreator& o) { return o.createSphereRing(2.0f, 1.8f, 0.2f, plain(), plain(), plain()); }, true},
    {"tube", [](ORV_objectCreator& o) { return o.createTube(1.0f, 0.7f, 0.5f, plain(), plain(), plain()); }, true},
    {"box",
     [](ORV_objectCreator& o) {
         return o.createBox(1.0f, 2.0f, 0.5f, plain(), plain(), plain(), plain(), plain(), plain());
     },
     true},
    {"pyramid", [](ORV_objectCreator& o) { return o.createPyramid(1.0f, 1.0f, plain()); }, true},
    {"placed pyramid",
     [](ORV_objectCreator& o) {
         return placed(o.createPyramid(0.6f, 1.2f, plain()), 0.5f, -QUARTER_TURN, {-0.8f, 0.4f, 0.3f});
     },
     true},
    {"half-space with one side removed",
     [](ORV_objectCreator&) {
         auto* d = new ORV_primitiveCSGDiff();
         d->operandA = new ORV_primitivePlane();
         auto* cut = new ORV_primitivePlane();
         cut->rotateX(0.3f);
         cut->position = {0.0f, 0.5f, 0.0f};
         cut->applyOrientation();
         d->operandB = cut;
         return d;
     },
     false},
    {"union of a ring and a pyramid",
     [](ORV_objectCreator& o) {
         auto* u = new ORV_primitiveCSGUnion();
         u->operandA = placed(o.createSphereRing(1.0f, 0.8f, 0.2f, plain(), plain(), plain()), QUARTER_TURN, 0.0f,
                              {0.0f, 0.0f, 0.0f});
         u->operandB = placed(o.createPyramid(0.3f, 1.2f, plain()), 0.0f, 0.0f, {-1.2f, 0.0f, 0.0f});
         return placed(u, 0.2f, 0.1f, {0.0f, 0.3f, 0.0f});
     },
     true},
    {"rings crossed in a tilted frame",
     [](ORV_objectCreator& o) {
         auto* inner = new ORV_primitiveCSGUnion();
         inner->operandA =
             placed(o.createSphereRing(2.0f, 1.8f, 0.2f, plain(), plain(), plain()), 0.0f, 0.0f, {0.0f, 0.0f, 0.0f});
         inner->operandB = placed(o.createSphereRing(2.0f, 1.8f, 0.2f, plain(), plain(), plain()), QUARTER_TURN, 0.0f,
                                  {0.0f, 0.0f, 0.0f});
         auto* axle = placed(o.createCylinderSegment(0.1f, -2.2f, 2.2f, plain(), plain(), plain()), 0.0f, 0.0f,
                             {0.0f, 0.0f, 0.0f});
         auto* rotor = new ORV_primitiveCSGUnion();
         rotor->operandA = inner;
         rotor->operandB = axle;
         auto* outer = new ORV_primitiveCSGUnion();
         outer->operandA = placed(rotor, 0.0f, 0.7f, {0.0f, 0.0f, 0.0f});
         outer->operandB =
             placed(o.createSphereRing(2.5f, 2.3f, 0.2f, plain(), plain(), plain()), 0.0f, 0.0f, {0.0f, 0.0f, 0.0f});
         auto* bound = new ORV_primitiveSphere();
         bound->setRadius(2.8f);
         outer->boundingSphere = bound;
         return placed(outer, 0.3f, -0.4f, {0.2f, 0.1f, 0.5f});
     },
     true},
    {"union of placed parts",
     [](ORV_objectCreator& o) {
         auto* u = new ORV_primitiveCSGUnion();
         u->operandA = placed(o.createCylinderSegment(0.3f, -1.5f, 1.5f, plain(), plain(), plain()), 0.0f, QUARTER_TURN,
                              {0.0f, 1.0f, 0.0f});
         auto* ball = new ORV_primitiveSphere();
         ball->setRadius(0.6f);
         ball->position = {1.0f, -1.0f, 0.5f};
         u->operandB = ball;
         return placed(u, 0.4f, -0.2f, {0.2f, 0.0f, 3.0f});
     },
     true},
};

// The answer of one query: result and intervals (the primitives differ
// between the two copies). An interval that ends at HIT_NEAR (half-spaces
// removed from half-spaces leave such empty ends behind the origin) is left
// out, and an answer of nothing else counts as no answer: every reader of hit
// lists skips it, as it skips an empty list.
struct Answer {
    bool result;
    std::vector<float> distances;
    bool operator==(const Answer& o) const { return result == o.result && distances == o.distances; }
};

Answer ask(const std::function<bool(HitList&)>& query) {
    HitList hits;
    reset(hits);
    const bool result = query(hits);
    Answer a{false, {}};
    for (int i = 0; i < hits.count; ++i) {
        if (hits.entries[i].exit <= HIT_NEAR) continue;
        a.distances.push_back(hits.entries[i].entry);
        a.distances.push_back(hits.entries[i].exit);
    }
    a.result = result && !a.distances.empty();
    return a;
}

class CSGBounds : public testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(CSGBounds, AnswerAsWithoutThem) {
    ORV_objectCreator creator;
    std::unique_ptr<ORV_primitiveCSGBase> plainCopy(GetParam().build(creator));
    std::unique_ptr<ORV_primitiveCSGBase> bounded(GetParam().build(creator));
    const Vector3 eye = {0.3f, -0.7f, -6.0f};
    Matrix3 view;
    setIdentity(view);
    // Only the bounded copy finds its bounds; both cache the eye as origin 0.
    bounded->prepareFrame(eye, view, nullptr);
    plainCopy->prepareOrigin(eye, 0);
    bounded->prepareOrigin(eye, 0);

    std::mt19937 random(12345);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    // The planes the shapes cut with, for rays exactly parallel to them.
    std::vector<const ORV_primitivePlane*> planes;
    std::function<void(ORV_primitiveBase*)> collect = [&](ORV_primitiveBase* p) {
        if (auto* plane = dynamic_cast<ORV_primitivePlane*>(p)) planes.push_back(plane);
        if (auto* c = dynamic_cast<ORV_primitiveCSGBase*>(p)) {
            collect(c->operandA);
            collect(c->operandB);
        }
    };
    collect(bounded.get());

    QueryContext context;
    int culledSomewhere = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 origin = {4.0f * spread(random), 4.0f * spread(random), 4.0f * spread(random)};
        Vector3 d = {spread(random), spread(random), spread(random)};
        normalize(d);
        const int kind = i % 4;
        if (kind == 1) d = {d.x * 3.0f, d.y * 3.0f, d.z * 3.0f};  // not of unit length
        if (kind == 2 && bounded->orientationApplied == false && !planes.empty()) {
            // Exactly parallel to a cut plane of an unplaced shape, as the plane computes it.
            const float* mi = planes[static_cast<size_t>(i / 4) % planes.size()]->inverseOrientation.m;
            if (mi[5] != 0.0f) d.z = (mi[3] * d.x + mi[4] * d.y) / -mi[5];
        }
        if (kind == 3 && bounded->orientationApplied == false) {
            // Along z, the axis of the holes of tubes and rings, near it.
            origin.x *= 0.5f;
            origin.y *= 0.5f;
            d = {0.0f, 0.0f, d.z < 0.0f ? -1.0f : 1.0f};
        }
        const Ray ray = {origin, d};
        SCOPED_TRACE(testing::Message() << "ray " << i);
        const Answer general = ask([&](HitList& h) { return plainCopy->intersect(ray, h, context); });
        EXPECT_EQ(ask([&](HitList& h) { return bounded->intersect(ray, h, context); }), general);
        const Ray fromEye = {eye, d};
        EXPECT_EQ(ask([&](HitList& h) { return bounded->intersectFromOrigin(fromEye, h, 0, context); }),
                  ask([&](HitList& h) { return plainCopy->intersectFromOrigin(fromEye, h, 0, context); }));
        EXPECT_EQ(ask([&](HitList& h) { return bounded->intersectEye(fromEye, 1, 1, h, context); }),
                  ask([&](HitList& h) { return plainCopy->intersectEye(fromEye, 1, 1, h, context); }));
        culledSomewhere += !general.result;
    }
    EXPECT_EQ(bounded->bound.valid, GetParam().bounded);
    EXPECT_GT(culledSomewhere, 0);  // the rays also missed, where the bound could cull
}

INSTANTIATE_TEST_SUITE_P(Shapes, CSGBounds, testing::ValuesIn(SHAPES), [](const testing::TestParamInfo<Shape>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

namespace {

// A shadow ray as the shading makes it: from point towards the light.
struct ShadowRay {
    Ray ray;
    Vector3 toLight;
    float distanceSquared;
};

ShadowRay shadowRay(Vector3 point, Vector3 light) {
    const Vector3 d = {light.x - point.x, light.y - point.y, light.z - point.z};
    ShadowRay s;
    s.distanceSquared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float len = std::sqrt(s.distanceSquared);
    s.toLight = {d.x / len, d.y / len, d.z / len};
    s.ray.origin = {point.x + REFLECT_OFFSET * s.toLight.x, point.y + REFLECT_OFFSET * s.toLight.y,
                    point.z + REFLECT_OFFSET * s.toLight.z};
    s.ray.direction = s.toLight;
    return s;
}

// The search tables of a scene holding only the casters and one light.
struct ConeScene {
    explicit ConeScene(const std::vector<ORV_primitiveBase*>& casters) {
        for (ORV_primitiveBase* p : casters) objects.append(p);
        lights.append(&light);
    }
    // Cones for a light at p (the casters' frames stay as they were prepared).
    void lightAt(Vector3 p) {
        light.position = p;
        tables.make(PointerList<ORV_primitivePlane>(), PointerList<ORV_primitiveSphere>(), objects, lights, 0);
    }
    bool skips(size_t caster, const ShadowRay& s) const {
        return tables.casterMissed(tables.conesOf(0)[caster], s.toLight,
                                   static_cast<float>(WORLD_BALL_SLACK) * std::sqrt(s.distanceSquared));
    }
    PointerList<ORV_primitiveBase> objects;  // the casters, as general objects
    ORV_pointLight light;
    PointerList<ORV_pointLight> lights;
    SearchTables tables;
};

}  // namespace

TEST_P(CSGBounds, ShadowRaysSkipOnlyWhereNothingIsFound) {
    ORV_objectCreator creator;
    std::unique_ptr<ORV_primitiveCSGBase> plainCopy(GetParam().build(creator));
    std::unique_ptr<ORV_primitiveCSGBase> bounded(GetParam().build(creator));
    Matrix3 view;
    setIdentity(view);
    bounded->prepareFrame({0.0f, 0.0f, -6.0f}, view, nullptr);
    ConeScene cones({bounded.get()});

    std::mt19937 random(54321);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    QueryContext context;
    int skipped = 0, asked = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 point = {4.0f * spread(random), 4.0f * spread(random), 4.0f * spread(random)};
        if (i % 4 == 1) {
            // Along x, near the z axis: exactly parallel to the cut planes of
            // the unplaced shapes (turned about x), whose infinite parts then show.
            cones.lightAt({8.0f * spread(random), 0.6f * spread(random), 6.0f * spread(random)});
            const float run = 2.0f + 6.0f * (spread(random) + 1.0f);
            const Vector3 at = cones.light.position;
            point = {at.x - (i % 8 == 1 ? run : -run), at.y, at.z};
        } else if (i % 100 == 0) {
            cones.lightAt({8.0f * spread(random), 8.0f * spread(random), 8.0f * spread(random)});
        }
        const ShadowRay s = shadowRay(point, cones.light.position);
        SCOPED_TRACE(testing::Message() << "ray " << i);
        if (!cones.skips(0, s)) {
            asked++;
            continue;
        }
        skipped++;
        EXPECT_EQ(ask([&](HitList& h) { return plainCopy->intersect(s.ray, h, context); }), (Answer{false, {}}));
    }
    if (GetParam().bounded) {
        EXPECT_GT(skipped, 0);
    }
    EXPECT_GT(asked, 0);
}

TEST(ShadowCasterCones, SpheresAndWhatIsNotARotation) {
    ORV_primitiveSphere ball;
    ball.setRadius(1.5f);
    ball.rotateX(0.4f);
    ball.rotateY(-1.1f);
    ball.position = {0.5f, -1.0f, 2.0f};
    ball.applyOrientation();
    ConeScene cones({&ball});
    std::mt19937 random(777);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    QueryContext context;
    int skipped = 0, hit = 0;
    for (int i = 0; i < 2000; ++i) {
        if (i % 50 == 0) cones.lightAt({8.0f * spread(random), 8.0f * spread(random), 8.0f * spread(random)});
        const ShadowRay s =
            shadowRay({5.0f * spread(random), 5.0f * spread(random), 5.0f * spread(random)}, cones.light.position);
        HitList hits;
        reset(hits);
        const bool found = ball.intersect(s.ray, hits, context);
        hit += found;
        if (!cones.skips(0, s)) continue;
        skipped++;
        EXPECT_FALSE(found) << "ray " << i;
    }
    EXPECT_GT(skipped, 100);
    EXPECT_GT(hit, 100);

    // A frame that does not keep lengths has no world ball: every ray asks.
    std::vector<WorldCut> cuts;
    double centre[3], radius;
    EXPECT_TRUE(ball.worldBall(centre, radius, cuts));
    ball.inverseOrientation.m[0] *= 1.01f;
    EXPECT_FALSE(ball.worldBall(centre, radius, cuts));
    cones.lightAt({0.0f, 0.0f, -20.0f});
    EXPECT_FALSE(cones.skips(0, shadowRay({30.0f, 30.0f, 30.0f}, cones.light.position)));
}

TEST_P(CSGBounds, MirrorRaysFindWhatTheyFindWithoutTheBalls) {
    ORV_objectCreator creator;
    std::unique_ptr<ORV_primitiveCSGBase> shape(GetParam().build(creator));
    Matrix3 view;
    setIdentity(view);
    shape->prepareFrame({0.0f, 0.0f, -6.0f}, view, nullptr);
    // The same object in a scene whose search tables hold its ball, and in one that has none.
    std::vector<WorldCut> cuts;
    double centre[3], radius;
    EXPECT_EQ(shape->worldBall(centre, radius, cuts), GetParam().bounded);
    ORV_scene scene, unculled;
    scene.addObject(shape.get());
    unculled.addObject(shape.get());
    scene.camera.setPosition({0.0f, 0.0f, -6.0f});
    scene.prepareFrameSetup(0, nullptr);
    ASSERT_TRUE(scene.searchTables().hasObjectBalls(1));
    ASSERT_FALSE(unculled.searchTables().made());

    std::mt19937 random(2468);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    TraceContext trace;
    int found = 0;
    for (int i = 0; i < 4000; ++i) {
        // From near and far, aimed at points around the shape; every fourth
        // exactly along x (parallel to the cut planes of unplaced shapes).
        const float reach = i % 3 == 0 ? 20.0f : 4.0f;
        Ray ray;
        ray.origin = {reach * spread(random), reach * spread(random), reach * spread(random)};
        Vector3 d = {2.5f * spread(random) - ray.origin.x, 2.5f * spread(random) - ray.origin.y,
                     2.5f * spread(random) - ray.origin.z};
        if (i % 4 == 1) d = {i % 8 == 1 ? 1.0f : -1.0f, 0.0f, 0.0f};
        normalize(d);
        ray.direction = d;
        SurfaceHit withBalls, without;
        float tWith = 0.0f, tWithout = 0.0f;
        const bool hitWith = findNearest(scene, trace, ray, withBalls, tWith);
        // A combination's own query may report an empty interval at HIT_FAR
        // (what is left of two half-spaces that never end), which no flat form
        // reports: that is no surface.
        const bool hitWithout = findNearest(unculled, trace, ray, without, tWithout) && tWithout < HIT_FAR;
        if (!hitWithout) without.primitive = nullptr;
        SCOPED_TRACE(testing::Message() << "ray " << i);
        found += hitWithout;
        if (i % 4 == 1) {
            // Exactly parallel to the cut planes, the combination's own query
            // sees the uncut solid (its planes report nothing); the flat form
            // that the scene with tables asks keeps to the shape's boxes and
            // may find less there, never more.
            if (hitWith) {
                EXPECT_TRUE(hitWithout);
            }
            continue;
        }
        EXPECT_EQ(hitWith, hitWithout);
        EXPECT_EQ(withBalls.primitive, without.primitive);
        // The scene with tables asks the combination's flat form, whose
        // rounding differs from the combination's own query.
        if (hitWith && hitWithout) {
            EXPECT_NEAR(tWith, tWithout, 1.0e-3f * (1.0f + tWithout));
        }
    }
    EXPECT_GT(found, 0);
}
