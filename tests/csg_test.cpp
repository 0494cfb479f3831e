#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/csgunion.h"
#include "geometry/cylinder.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"

namespace {

struct Interval {
    float entry, exit;
};

// A primitive that answers every query with a fixed list of intervals and a
// fixed normal, and counts how often it was asked and destroyed.
class Scripted : public ORV_primitiveBase {
public:
    explicit Scripted(std::vector<Interval> answer, Vector3 n = {0, 0, 1}, int* destroyed = nullptr)
        : intervals(std::move(answer)), normalAnswer(n), deaths(destroyed) {}
    ~Scripted() override {
        if (deaths != nullptr) ++*deaths;
    }
    bool intersect(const Ray& ray, HitList& hits, QueryContext&) const override { return answer(ray, hits); }
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int, QueryContext&) const override {
        return answer(ray, hits);
    }
    bool intersectEye(const Ray& ray, int, int, HitList& hits, QueryContext&) const override {
        return answer(ray, hits);
    }
    void normalOn(SurfaceHit&, uint64_t, const Vector3& point, Vector3& normal) const override {
        lastPoint = point;
        normal = normalAnswer;
    }

    std::vector<Interval> intervals;
    Vector3 normalAnswer;
    int* deaths;
    mutable int asked = 0;
    mutable Ray lastRay = {};
    mutable Vector3 lastPoint = {};

private:
    bool answer(const Ray& ray, HitList& hits) const {
        ++asked;
        lastRay = ray;
        for (const Interval& i : intervals) append(hits, i.entry, i.exit, this, this);
        return !intervals.empty();
    }
};

ORV_primitiveSphere* makeSphere(float r, Vector3 centre) {
    ORV_primitiveSphere* s = new ORV_primitiveSphere();
    s->setRadius(r);
    s->position = centre;
    return s;
}

template <class Combination>
Combination* makeCombination(ORV_primitiveBase* a, ORV_primitiveBase* b) {
    Combination* c = new Combination();
    c->operandA = a;
    c->operandB = b;
    return c;
}

// What shading reads of a query's answer on a registered solid.
SurfaceHit surfaceOf(const ORV_primitiveBase* solid, const HitList& hits) {
    SurfaceHit hit;
    hit.primitive = solid;
    hit.record = hits.surface;
    return hit;
}

// Whether the queried combination took its operandB (bit 0 of the record).
bool tookOperandB(const HitList& hits) { return (hits.surface.operandPath & 1u) != 0; }

// ---------------------------------------------------------------------------
// The three merges, case by case, one pair at a time.

const ORV_primitiveBase* const A = reinterpret_cast<const ORV_primitiveBase*>(0x1000);
const ORV_primitiveBase* const B = reinterpret_cast<const ORV_primitiveBase*>(0x2000);

struct Expected {
    float entry, exit;
    const ORV_primitiveBase* entryPrimitive;
    const ORV_primitiveBase* exitPrimitive;
};

struct MergeCase {
    const char* name;
    Interval a, b;
    std::vector<Expected> unionResult, interResult, diffResult;
};

void expectList(const HitList& list, const std::vector<Expected>& expected, const char* what, const char* name) {
    ASSERT_EQ(list.count, static_cast<int>(expected.size())) << what << ": " << name;
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(list.entries[k].entry, expected[k].entry) << what << ": " << name << " #" << k;
        EXPECT_EQ(list.entries[k].exit, expected[k].exit) << what << ": " << name << " #" << k;
        EXPECT_EQ(list.entries[k].entryPrimitive, expected[k].entryPrimitive) << what << ": " << name << " #" << k;
        EXPECT_EQ(list.entries[k].exitPrimitive, expected[k].exitPrimitive) << what << ": " << name << " #" << k;
    }
}

TEST(CsgMerge, EveryCaseOfTheThreeTables) {
    const std::vector<MergeCase> cases = {
        {"b inside a", {2, 8}, {4, 6}, {{2, 8, A, A}}, {{4, 6, B, B}}, {{2, 4, A, B}, {6, 8, B, A}}},
        {"overlap, a first", {2, 4}, {3, 6}, {{2, 6, A, B}}, {{3, 4, B, A}}, {{2, 3, A, B}}},
        {"touching, a first", {2, 4}, {4, 6}, {{2, 6, A, B}}, {{4, 4, B, A}}, {{2, 4, A, B}}},
        {"a before b", {2, 4}, {5, 7}, {{2, 4, A, A}, {5, 7, B, B}}, {}, {{2, 4, A, A}}},
        {"a inside b", {4, 6}, {2, 8}, {{2, 8, B, B}}, {{4, 6, A, A}}, {}},
        {"overlap, b first", {3, 6}, {2, 4}, {{2, 6, B, A}}, {{3, 4, A, B}}, {{4, 6, B, A}}},
        {"b before a", {5, 7}, {2, 4}, {{2, 4, B, B}, {5, 7, A, A}}, {}, {{5, 7, A, A}}},
        {"equal", {2, 4}, {2, 4}, {{2, 4, A, A}}, {{2, 4, B, B}}, {{2, 2, A, B}, {4, 4, B, A}}},
        {"half-space behind", {1, 3}, {HIT_NEAR, 2}, {{HIT_NEAR, 3, B, A}}, {{1, 2, A, B}}, {{2, 3, B, A}}},
    };
    for (const MergeCase& c : cases) {
        HitList a, b, out;
        reset(a);
        reset(b);
        append(a, c.a.entry, c.a.exit, A, A);
        append(b, c.b.entry, c.b.exit, B, B);
        reset(out);
        ORV_primitiveCSGUnion::merge(a, b, A, B, out);
        expectList(out, c.unionResult, "union", c.name);
        reset(out);
        ORV_primitiveCSGInter::merge(a, b, A, B, out);
        expectList(out, c.interResult, "intersection", c.name);
        reset(out);
        ORV_primitiveCSGDiff::merge(a, b, A, B, out);
        expectList(out, c.diffResult, "difference", c.name);
    }
}

TEST(CsgMerge, PairsAreMergedIndependentlyAndInsertedSorted) {
    // Two a-intervals, one b-interval across both: the union keeps one result per pair.
    HitList a, b, out;
    reset(a);
    reset(b);
    reset(out);
    append(a, 1, 2, A, A);
    append(a, 5, 6, A, A);
    append(b, 0, 10, B, B);
    ORV_primitiveCSGUnion::merge(a, b, A, B, out);
    expectList(out, {{0, 10, B, B}, {0, 10, B, B}}, "union", "b over two a");
    // Intersection of several intervals on both sides is exact and ordered.
    reset(b);
    reset(out);
    append(b, 1.5f, 5.5f, B, B);
    append(b, 0, 1.2f, B, B);
    ORV_primitiveCSGInter::merge(a, b, A, B, out);
    expectList(out, {{1, 1.2f, A, B}, {1.5f, 2, B, A}, {5, 5.5f, A, B}}, "intersection", "two by two");
}

// ---------------------------------------------------------------------------
// insertSorted and firstSurfaceOperand.

TEST(CsgHelpers, InsertSortedKeepsEqualEntriesInInsertionOrder) {
    HitList list;
    reset(list);
    ORV_primitiveCSGBase::insertSorted(list, 5, 6, A, A);
    ORV_primitiveCSGBase::insertSorted(list, 2, 3, A, A);
    ORV_primitiveCSGBase::insertSorted(list, 5, 9, B, B);
    ORV_primitiveCSGBase::insertSorted(list, 1, 1, B, A);
    expectList(list, {{1, 1, B, A}, {2, 3, A, A}, {5, 6, A, A}, {5, 9, B, B}}, "insertSorted", "mixed");
}

TEST(CsgHelpers, InsertSortedIntoAFullListKeepsTheNearest256) {
    HitList list;
    reset(list);
    for (int k = 0; k < HIT_LIST_CAPACITY; ++k) append(list, static_cast<float>(k + 1), 1000.0f, A, A);
    // A farther entry has no room.
    ORV_primitiveCSGBase::insertSorted(list, 500.0f, 501.0f, B, B);
    ASSERT_EQ(list.count, HIT_LIST_CAPACITY);
    EXPECT_EQ(list.entries[HIT_LIST_CAPACITY - 1].entry, 256.0f);
    // A nearer one goes in; the farthest drops out.
    ORV_primitiveCSGBase::insertSorted(list, 0.5f, 2.0f, B, B);
    ASSERT_EQ(list.count, HIT_LIST_CAPACITY);
    EXPECT_EQ(list.entries[0].entry, 0.5f);
    EXPECT_EQ(list.entries[0].entryPrimitive, B);
    EXPECT_EQ(list.entries[1].entry, 1.0f);
    EXPECT_EQ(list.entries[HIT_LIST_CAPACITY - 1].entry, 255.0f);
}

TEST(CsgHelpers, FirstSurfaceOperandStopsAtTheFirstPositiveEntryOrExit) {
    Scripted* a = new Scripted({});
    Scripted* b = new Scripted({});
    ORV_primitiveCSGUnion u;
    u.operandA = a;
    u.operandB = b;
    HitList list;
    // Starting inside (-1, 3): the exit primitive.
    reset(list);
    append(list, -1, 3, a, b);
    EXPECT_EQ(u.firstSurfaceOperand(list), b);
    // HIT_FAR counts as a positive exit here, unlike firstPositiveHit.
    reset(list);
    append(list, -2, HIT_FAR, a, b);
    append(list, 5, 7, a, a);
    EXPECT_EQ(u.firstSurfaceOperand(list), b);
    float t = 0;
    ASSERT_TRUE(firstPositiveHit(list, t));
    EXPECT_EQ(t, 5.0f);
    // Everything behind: operandA.
    reset(list);
    append(list, -5, -2, b, b);
    EXPECT_EQ(u.firstSurfaceOperand(list), a);
    // A query records the operand so chosen: starting inside (-1, 3), out through b.
    a->intervals = {{-1, 2}};
    b->intervals = {{1, 3}};
    QueryContext context;
    reset(list);
    ASSERT_TRUE(u.intersect({{0, 0, 0}, {0, 0, 1}}, list, context));
    expectList(list, {{-1, 3, a, b}}, "union", "starting inside");
    EXPECT_TRUE(tookOperandB(list));
    EXPECT_EQ(u.getMaterial(surfaceOf(&u, list)), &b->material);
}

// ---------------------------------------------------------------------------
// Combinations of real primitives.

TEST(CsgUnion, DisjointSpheresGiveTwoEntriesInOrder) {
    ORV_primitiveSphere* a = makeSphere(1, {0, 0, 3});
    ORV_primitiveSphere* b = makeSphere(1, {0, 0, 6});
    ORV_primitiveCSGUnion* u = makeCombination<ORV_primitiveCSGUnion>(a, b);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(u->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    expectList(hits, {{2, 4, a, a}, {5, 7, b, b}}, "union", "disjoint spheres");
    EXPECT_FALSE(tookOperandB(hits));
    EXPECT_EQ(u->getMaterial(surfaceOf(u, hits)), &a->material);
    delete u;
}

TEST(CsgUnion, OnlyOneOperandHitPassesItsListOn) {
    Scripted* a = new Scripted({});
    Scripted* b = new Scripted({{-1, 2}});
    ORV_primitiveCSGUnion* u = makeCombination<ORV_primitiveCSGUnion>(a, b);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(u->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    EXPECT_EQ(a->asked, 1);
    expectList(hits, {{-1, 2, b, b}}, "union", "only b");
    EXPECT_TRUE(tookOperandB(hits));
    EXPECT_EQ(u->getMaterial(surfaceOf(u, hits)), &b->material);
    b->intervals.clear();
    reset(hits);
    EXPECT_FALSE(u->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    delete u;
}

TEST(CsgDiff, RayStartingInsideTheRemovedSphereSeesItsReversedSurface) {
    // A: radius 3 at z = 5, B: radius 1 at z = 5; from the origin (2, 8) minus (4, 6).
    ORV_primitiveSphere* a = makeSphere(3, {0, 0, 5});
    ORV_primitiveSphere* b = makeSphere(1, {0, 0, 5});
    ORV_primitiveCSGDiff* d = makeCombination<ORV_primitiveCSGDiff>(a, b);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(d->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    expectList(hits, {{2, 4, a, b}, {6, 8, b, a}}, "difference", "from outside");
    EXPECT_FALSE(tookOperandB(hits));
    EXPECT_EQ(d->getMaterial(surfaceOf(d, hits)), &a->material);

    // From the centre of the removed sphere: (-3, -1, A, B), (1, 3, B, A).
    reset(hits);
    ASSERT_TRUE(d->intersect({{0, 0, 5}, {0, 0, 1}}, hits, context));
    expectList(hits, {{-3, -1, a, b}, {1, 3, b, a}}, "difference", "from inside b");
    EXPECT_TRUE(tookOperandB(hits));
    SurfaceHit hit = surfaceOf(d, hits);
    Vector3 n;
    d->getNormal(hit, {0, 0, 6}, n);
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, -1.0f) << "the removed sphere's outward normal, reversed";
    EXPECT_EQ(d->getMaterial(hit), &b->material);
    delete d;
}

TEST(CsgDiff, MissingOrCoveringRemovedSolid) {
    Scripted* a = new Scripted({{2, 4}});
    Scripted* b = new Scripted({});
    ORV_primitiveCSGDiff* d = makeCombination<ORV_primitiveCSGDiff>(a, b);
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(d->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    expectList(hits, {{2, 4, a, a}}, "difference", "b misses");
    EXPECT_FALSE(tookOperandB(hits));
    EXPECT_EQ(d->getMaterial(surfaceOf(d, hits)), &a->material);
    b->intervals = {{1, 5}};
    reset(hits);
    EXPECT_FALSE(d->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    EXPECT_EQ(hits.count, 0);
    // a misses: b is not asked.
    a->intervals.clear();
    const int askedBefore = b->asked;
    EXPECT_FALSE(d->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    EXPECT_EQ(b->asked, askedBefore);
    delete d;
}

TEST(CsgInter, FirstOperandMissingSkipsTheSecond) {
    Scripted* a = new Scripted({});
    Scripted* b = new Scripted({{1, 2}});
    ORV_primitiveCSGInter* i = makeCombination<ORV_primitiveCSGInter>(a, b);
    QueryContext context;
    HitList hits;
    reset(hits);
    EXPECT_FALSE(i->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    EXPECT_FALSE(i->intersectFromOrigin({{0, 0, 0}, {0, 0, 1}}, hits, 0, context));
    EXPECT_FALSE(i->intersectEye({{0, 0, 0}, {0, 0, 1}}, 1, 1, hits, context));
    EXPECT_EQ(a->asked, 3);
    EXPECT_EQ(b->asked, 0);
    // Disjoint answers: empty result, false.
    a->intervals = {{5, 6}};
    EXPECT_FALSE(i->intersect({{0, 0, 0}, {0, 0, 1}}, hits, context));
    delete i;
}

// A combination's query gives what its merge makes of the operands'
// answers, whether operandA gave one interval or several, for each query,
// and records the operand whose surface that list shows first.
template <class Combination>
void expectQueriesFollowTheMerge(const char* what) {
    const std::vector<std::vector<Interval>> answers = {
        {{2, 4}},
        {{1, 5}},
        {{-3, -1}, {1, 3}},
        {{6, 8}, {2, 4}},  // out of order, as a scripted operand may give them
        {{-1, 2}, {3, 7}, {9, 12}},
    };
    for (size_t ia = 0; ia < answers.size(); ++ia) {
        for (size_t ib = 0; ib < answers.size(); ++ib) {
            Scripted* a = new Scripted(answers[ia]);
            Scripted* b = new Scripted(answers[ib]);
            Combination* c = makeCombination<Combination>(a, b);
            HitList la, lb, expected;
            reset(la);
            reset(lb);
            reset(expected);
            for (const Interval& i : answers[ia]) append(la, i.entry, i.exit, a, a);
            for (const Interval& i : answers[ib]) append(lb, i.entry, i.exit, b, b);
            Combination::merge(la, lb, a, b, expected);
            std::vector<Expected> list;
            for (int k = 0; k < expected.count; ++k) {
                const HitEntry& e = expected.entries[k];
                list.push_back({e.entry, e.exit, e.entryPrimitive, e.exitPrimitive});
            }
            const std::string name = std::string(what) + " a#" + std::to_string(ia) + " b#" + std::to_string(ib);
            const bool firstIsB = c->firstSurfaceOperand(expected) == b;
            const Ray ray = {{0, 0, 0}, {0, 0, 1}};
            QueryContext context;
            for (int query = 0; query < 3; ++query) {
                HitList hits;
                reset(hits);
                append(hits, 99, 100, a, b);  // a stale entry the query must drop
                const bool answered = query == 0   ? c->intersect(ray, hits, context)
                                      : query == 1 ? c->intersectFromOrigin(ray, hits, 0, context)
                                                   : c->intersectEye(ray, 0, 0, hits, context);
                EXPECT_EQ(answered, expected.count > 0) << name << " query " << query;
                if (!answered) continue;
                expectList(hits, list, "query", name.c_str());
                EXPECT_EQ(tookOperandB(hits), firstIsB) << name << " query " << query;
            }
            delete c;
        }
    }
}

TEST(CsgQueries, EveryCombinationAnswersWithTheMergeOfItsOperands) {
    expectQueriesFollowTheMerge<ORV_primitiveCSGUnion>("union");
    expectQueriesFollowTheMerge<ORV_primitiveCSGInter>("intersection");
    expectQueriesFollowTheMerge<ORV_primitiveCSGDiff>("difference");
}

TEST(CsgWithPlane, ParallelRayInsideTheHalfSpace) {
    // Sphere radius 2 at the origin and the half-space y >= -1; a ray along x at y = 0 is inside both.
    auto makePlane = [] {
        ORV_primitivePlane* p = new ORV_primitivePlane();
        p->position = {0, -1, 0};
        p->applyOrientation();
        return p;
    };
    const Ray ray = {{-5, 0, 0}, {1, 0, 0}};
    HitList hits;

    ORV_primitiveCSGInter* inter = makeCombination<ORV_primitiveCSGInter>(makeSphere(2, {0, 0, 0}), makePlane());
    QueryContext context;
    reset(hits);
    EXPECT_FALSE(inter->intersect(ray, hits, context)) << "the plane reports nothing for a parallel ray";
    delete inter;

    ORV_primitiveSphere* s = makeSphere(2, {0, 0, 0});
    ORV_primitiveCSGDiff* diff = makeCombination<ORV_primitiveCSGDiff>(s, makePlane());
    reset(hits);
    ASSERT_TRUE(diff->intersect(ray, hits, context));
    expectList(hits, {{3, 7, s, s}}, "difference", "parallel plane removed");
    delete diff;
}

TEST(CsgFrame, PlacementIsIgnoredUntilApplied) {
    Scripted* a = new Scripted({{1, 2}}, {1, 0, 0});
    Scripted* b = new Scripted({});
    ORV_primitiveCSGUnion* u = makeCombination<ORV_primitiveCSGUnion>(a, b);
    u->position = {10, 20, 30};
    u->rotateZ(QUARTER_TURN);
    const Ray ray = {{1, 2, 3}, {0, 0, 1}};
    QueryContext context;
    HitList hits;
    reset(hits);
    ASSERT_TRUE(u->intersect(ray, hits, context));
    EXPECT_EQ(a->lastRay.origin.x, 1.0f);
    EXPECT_EQ(a->lastRay.origin.z, 3.0f);
    EXPECT_EQ(a->lastRay.direction.z, 1.0f);
    SurfaceHit hit = surfaceOf(u, hits);
    Vector3 n;
    u->getNormal(hit, {4, 5, 6}, n);
    EXPECT_EQ(a->lastPoint.x, 4.0f);
    EXPECT_EQ(n.x, 1.0f);
    u->prepareOrigin({7, 8, 9}, 3);
    EXPECT_EQ(u->localOrigin[3].x, 7.0f);

    // Applied: rays, origins and points enter the frame, normals leave it.
    u->applyOrientation();
    reset(hits);
    ASSERT_TRUE(u->intersect({{10, 21, 30}, {0, 1, 0}}, hits, context));
    // rotationZ(pi/2) maps local +x to world -y: the world offset (0, 1, 0) is local (-1, 0, 0).
    EXPECT_NEAR(a->lastRay.origin.x, -1.0f, 1e-6f);
    EXPECT_NEAR(a->lastRay.origin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(a->lastRay.direction.x, -1.0f, 1e-6f);
    hit = surfaceOf(u, hits);
    u->getNormal(hit, {10, 21, 30}, n);
    EXPECT_NEAR(a->lastPoint.x, -1.0f, 1e-6f);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, -1.0f, 1e-6f);
    u->prepareOrigin({10, 22, 30}, 3);
    EXPECT_NEAR(u->localOrigin[3].x, -2.0f, 1e-6f);
    // The cached queries use the cached origin and the local direction.
    reset(hits);
    ASSERT_TRUE(u->intersectFromOrigin({{0, 0, 0}, {0, 1, 0}}, hits, 3, context));
    EXPECT_NEAR(a->lastRay.origin.x, -2.0f, 1e-6f);
    EXPECT_NEAR(a->lastRay.direction.x, -1.0f, 1e-6f);
    delete u;
}

TEST(CsgBounds, BoundingSphereRejectsEarlyAndItsIntervalIsDiscarded) {
    Scripted* a = new Scripted({{4, 6}});
    Scripted* b = new Scripted({});
    ORV_primitiveCSGUnion* u = makeCombination<ORV_primitiveCSGUnion>(a, b);
    u->boundingSphere = makeSphere(1.5f, {0, 0, 5});
    const Vector3 eye = {0, 0, 0};
    u->prepareOrigin(eye, 0);
    QueryContext context;
    HitList hits;
    // Missing the bound: the operands are not asked.
    reset(hits);
    EXPECT_FALSE(u->intersect({eye, {1, 0, 0}}, hits, context));
    EXPECT_FALSE(u->intersectFromOrigin({eye, {1, 0, 0}}, hits, 0, context));
    EXPECT_FALSE(u->intersectEye({eye, {1, 0, 0}}, 0, 0, hits, context));
    EXPECT_EQ(a->asked, 0);
    // Through the bound: only the operands' intervals remain.
    reset(hits);
    ASSERT_TRUE(u->intersectEye({eye, {0, 0, 1}}, 0, 0, hits, context));
    expectList(hits, {{4, 6, a, a}}, "union", "inside bound");
    EXPECT_TRUE(u->boundsHitFromOrigin({eye, {0, 0, 1}}, hits, 0, context));
    delete u;
}

TEST(CsgOwnership, DeletingTheRootDeletesTheWholeTree) {
    int destroyed = 0;
    ORV_primitiveCSGDiff* inner = makeCombination<ORV_primitiveCSGDiff>(new Scripted({}, {0, 0, 1}, &destroyed),
                                                                        new Scripted({}, {0, 0, 1}, &destroyed));
    ORV_primitiveCSGUnion* root =
        makeCombination<ORV_primitiveCSGUnion>(inner, new Scripted({}, {0, 0, 1}, &destroyed));
    root->boundingSphere = makeSphere(1, {0, 0, 0});
    delete root;
    EXPECT_EQ(destroyed, 3);
}

}  // namespace

// How many levels down the leaf that a hit's operand path names lies, and
// whether it is the last level's operandB (as a number: depth * 2 + b).
int leafDepth(const ORV_primitiveBase* p, uint64_t path) {
    int depth = 0;
    bool tookB = false;
    while (const auto* c = dynamic_cast<const ORV_primitiveCSGBase*>(p)) {
        tookB = (path & 1u) != 0;
        p = tookB ? c->operandB : c->operandA;
        path >>= 1;
        ++depth;
    }
    return depth * 2 + (tookB ? 1 : 0);
}

// Unions and differences down a chain of operandA that hand the ray on as
// they got it are answered in one loop, lowest level first. The same tree
// with every level placed (an identity frame, so each level answers on its
// own, one call each) must answer every query with the same list and record.
TEST(CsgQueries, AChainOfLevelsAnswersAsItsLevelsOneByOne) {
    const std::vector<std::vector<Interval>> answers = {
        {{2, 4}}, {{1, 5}}, {}, {{-3, -1}, {1, 3}}, {{3.5f, 8}}, {{-1, 2}, {3, 7}, {9, 12}}, {{0.5f, 2.5f}},
    };
    // Level k joins (even k) or removes (odd k) leaf k + 1.
    const auto build = [&](bool placed, size_t first) {
        ORV_primitiveBase* chain = new Scripted(answers[first % answers.size()]);
        for (size_t k = 0; k < 6; ++k) {
            ORV_primitiveBase* leaf = new Scripted(answers[(first + k + 1) % answers.size()]);
            ORV_primitiveCSGBase* level;
            if (k % 2 == 0)
                level = makeCombination<ORV_primitiveCSGUnion>(chain, leaf);
            else
                level = makeCombination<ORV_primitiveCSGDiff>(chain, leaf);
            // Level 3 is placed in both trees: the loop stops there and goes on below it.
            if (placed || k == 3) level->applyOrientation();
            chain = level;
        }
        return chain;
    };
    const Ray ray = {{0, 0, 0}, {0, 0, 1}};
    for (size_t first = 0; first < answers.size(); ++first) {
        ORV_primitiveBase* chained = build(false, first);
        ORV_primitiveBase* oneByOne = build(true, first);
        chained->prepareOrigin(ray.origin, 0);
        oneByOne->prepareOrigin(ray.origin, 0);
        QueryContext context;
        for (int query = 0; query < 3; ++query) {
            SCOPED_TRACE("answers from #" + std::to_string(first) + ", query " + std::to_string(query));
            HitList got, want;
            const auto ask = [&](const ORV_primitiveBase* p, HitList& hits) {
                reset(hits);
                hits.surface = {0, {0.0f, 0.0f}};
                return query == 0   ? p->intersect(ray, hits, context)
                       : query == 1 ? p->intersectFromOrigin(ray, hits, 0, context)
                                    : p->intersectEye(ray, 0, 0, hits, context);
            };
            ASSERT_EQ(ask(chained, got), ask(oneByOne, want));
            ASSERT_EQ(got.count, want.count);
            for (int i = 0; i < got.count; ++i) {
                EXPECT_EQ(got.entries[i].entry, want.entries[i].entry) << i;
                EXPECT_EQ(got.entries[i].exit, want.entries[i].exit) << i;
            }
            // The record names the same leaf in both trees (the bits below a
            // leaf are not read).
            EXPECT_EQ(leafDepth(chained, got.surface.operandPath), leafDepth(oneByOne, want.surface.operandPath));
        }
        delete chained;
        delete oneByOne;
    }
}

// What each primitive is, fixed when it is made: the combinations and the
// bounds tell the engine's own kinds apart by it, and anything else is Other.
TEST(PrimitiveKinds, EveryPrimitiveIsTheKindItWasMadeAs) {
    class Custom : public ORV_primitiveBase {};
    struct Case {
        std::unique_ptr<ORV_primitiveBase> primitive;
        PrimitiveKind kind;
        bool combination;
    };
    Case cases[] = {
        {std::make_unique<ORV_primitiveSphere>(), PrimitiveKind::Sphere, false},
        {std::make_unique<ORV_primitivePlane>(), PrimitiveKind::Plane, false},
        {std::make_unique<ORV_primitiveCylinder>(), PrimitiveKind::Cylinder, false},
        {std::make_unique<ORV_primitiveCSGUnion>(), PrimitiveKind::Union, true},
        {std::make_unique<ORV_primitiveCSGInter>(), PrimitiveKind::Intersection, true},
        {std::make_unique<ORV_primitiveCSGDiff>(), PrimitiveKind::Difference, true},
        {std::make_unique<Custom>(), PrimitiveKind::Other, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.primitive->kind(), c.kind);
        EXPECT_EQ(isCombination(c.primitive->kind()), c.combination);
    }
    EXPECT_EQ(missMarker.kind(), PrimitiveKind::Other);
}
