// The engine's bounds of CSG combinations only save work: a combination with
// its bound found answers every query exactly as the same combination
// without one, for rays that miss, graze, start inside, run exactly parallel
// to a cut plane, or have directions that are not of unit length.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "primitives/csgdiff.h"
#include "primitives/csginter.h"
#include "primitives/csgunion.h"
#include "primitives/objectcreator.h"
#include "primitives/plane.h"
#include "primitives/sphere.h"

namespace {

using Build = std::function<ORV_primitiveCSGBase*(ORV_objectCreator&)>;

struct Shape {
    const char* name;
    Build build;
    bool bounded;  // whether the engine finds a bound (planes alone give none)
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
     false},
    {"pyramid", [](ORV_objectCreator& o) { return o.createPyramid(1.0f, 1.0f, plain()); }, false},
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

// The answer of one query: result and intervals (the primitives differ between the two copies).
struct Answer {
    bool result;
    std::vector<float> distances;
    bool operator==(const Answer& o) const { return result == o.result && distances == o.distances; }
};

Answer ask(const std::function<bool(HitList&)>& query) {
    HitList hits;
    reset(hits);
    Answer a{query(hits), {}};
    for (int i = 0; i < hits.count; ++i) {
        a.distances.push_back(hits.entries[i].entry);
        a.distances.push_back(hits.entries[i].exit);
    }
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
        const Ray ray = {origin, d};
        SCOPED_TRACE(testing::Message() << "ray " << i);
        const Answer general = ask([&](HitList& h) { return plainCopy->intersect(ray, h); });
        EXPECT_EQ(ask([&](HitList& h) { return bounded->intersect(ray, h); }), general);
        const Ray fromEye = {eye, d};
        EXPECT_EQ(ask([&](HitList& h) { return bounded->intersectFromOrigin(fromEye, h, 0); }),
                  ask([&](HitList& h) { return plainCopy->intersectFromOrigin(fromEye, h, 0); }));
        EXPECT_EQ(ask([&](HitList& h) { return bounded->intersectEye(fromEye, 1, 1, h); }),
                  ask([&](HitList& h) { return plainCopy->intersectEye(fromEye, 1, 1, h); }));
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
