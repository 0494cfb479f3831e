// The flat forms of the scenes' combinations against the combinations' own
// queries, the reference path: on random rays through every scene's
// objects, at several moments, both report the same surface (the same leaf,
// distances within DISTANCE_TOLERANCE) and the same shadow answer, except
// where the reference itself changes its answer within EDGE_REACH of the ray
// (an edge or a silhouette, where single precision rounding decides).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "geometry/csgunion.h"
#include "geometry/cylinder.h"
#include "geometry/flatcsg.h"
#include "geometry/sphere.h"
#include "scenes/scene_exectoy.h"
#include "scenes/scene_lollypop.h"
#include "scenes/scene_manyspheres.h"
#include "scenes/scene_nospheres.h"
#include "scenes/scene_rainbow.h"
#include "scenes/scene_refractsphere.h"
#include "tests/support/scene_fixture.h"

namespace {

constexpr float DISTANCE_TOLERANCE = 1.0e-3f;  // relative, and absolute near the origin
constexpr float EDGE_REACH = 1.0e-2f;          // how far from the ray an edge may lie
constexpr int RAYS_PER_OBJECT = 1500;
constexpr double MOST_DISAGREEING = 0.01;  // share of rays where the answers may differ at all
constexpr float MAX_SPAN = 40.0f;          // targets are drawn from the object's box, cut to this size

// The leaf a record's operand bits lead to from the combination (bits below
// the leaf are not read).
const ORV_primitiveBase* leafOn(const ORV_primitiveBase* p, uint64_t path) {
    while (isCombination(p->kind())) {
        const auto* c = static_cast<const ORV_primitiveCSGBase*>(p);
        p = (path & 1u) != 0 ? c->operandB : c->operandA;
        path >>= 1;
    }
    return p;
}

// What a query reports along a ray: the first surface's distance and leaf.
struct Answer {
    bool hit = false;
    float t = 0.0f;
    const ORV_primitiveBase* leaf = nullptr;

    bool sameSurface(const Answer& o) const {
        if (hit != o.hit) return false;
        if (!hit) return true;
        return leaf == o.leaf && std::fabs(t - o.t) <= DISTANCE_TOLERANCE * (1.0f + std::fabs(t));
    }
};

Answer reference(const ORV_primitiveBase& object, const Ray& ray) {
    HitList hits;
    reset(hits);
    hits.surface = {0, {0.0f, 0.0f}};
    QueryContext context;
    Answer a;
    // An empty interval at HIT_FAR (two half-spaces that never end) is no surface.
    if (object.intersect(ray, hits, context) && firstPositiveHit(hits, a.t) && a.t < HIT_FAR) {
        a.hit = true;
        a.leaf = leafOn(&object, hits.surface.operandPath);
    }
    return a;
}

Answer flat(const ORV_primitiveBase& object, const FlatCombination& form, const Ray& ray) {
    QueryContext context;
    SurfaceRecord record = {0, {0.0f, 0.0f}};
    Answer a;
    a.hit = form.nearest(ray, a.t, record, context);
    if (a.hit) a.leaf = leafOn(&object, record.operandPath);
    return a;
}

// True when the point at t lies on the leaf's surface (its frame's
// equation, from the form's transform of it): the surface an answer names
// lies where the answer says. (Where a combination's first surface is not
// its first operand's own, the reference keeps that operand's record: the
// distance is right, the leaf is not.)
bool leafAt(const FlatCombination& form, const ORV_primitiveBase* leaf, const Ray& ray, float t) {
    const float p[3] = {ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y,
                        ray.origin.z + t * ray.direction.z};
    for (const FlatLeaf& l : form.leafList()) {
        if (l.primitive != leaf) continue;
        float q[3];
        for (int i = 0; i < 3; ++i) q[i] = l.row[i][0] * p[0] + l.row[i][1] * p[1] + l.row[i][2] * p[2] + l.row[i][3];
        const float tolerance = DISTANCE_TOLERANCE * (1.0f + std::fabs(t));
        if (l.kind == PrimitiveKind::Plane) return std::fabs(q[1]) <= tolerance;
        const float r = l.kind == PrimitiveKind::Sphere
                            ? static_cast<const ORV_primitiveSphere*>(l.primitive)->radius()
                            : static_cast<const ORV_primitiveCylinder*>(l.primitive)->radius();
        const float d = l.kind == PrimitiveKind::Sphere ? std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2])
                                                        : std::sqrt(q[0] * q[0] + q[1] * q[1]);
        return std::fabs(d - r) <= tolerance;
    }
    return false;
}

// True when the reference answers differently for a ray moved by EDGE_REACH
// along any axis: the ray runs near an edge.
bool nearEdge(const Ray& ray, const std::function<bool(const Ray&)>& same) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Ray moved = ray;
            float* o = axis == 0 ? &moved.origin.x : axis == 1 ? &moved.origin.y : &moved.origin.z;
            *o += sign * EDGE_REACH;
            if (!same(moved)) return true;
        }
    return false;
}

struct SceneCase {
    const char* name;
    std::function<ORV_scene*()> make;
    int moments[2];  // scene times in ms
};

class FlatForms : public testsupport::SceneFixture, public testing::WithParamInterface<SceneCase> {};

std::string caseName(const testing::TestParamInfo<SceneCase>& info) { return info.param.name; }

Vector3 unitVector(std::mt19937& random) {
    std::normal_distribution<float> n(0.0f, 1.0f);
    Vector3 v = {n(random), n(random), n(random)};
    return normalize(v);
}

float within(std::mt19937& random, float lo, float hi) {
    const float a = std::max(lo, -MAX_SPAN), b = std::min(hi, MAX_SPAN);
    return std::uniform_real_distribution<float>(a, std::max(a, b))(random);
}

}  // namespace

TEST_P(FlatForms, SameSurfacesAndShadowsAsTheCombinationsOwnQueries) {
    std::unique_ptr<ORV_scene> scene(GetParam().make());
    prepare(*scene);
    std::mt19937 random(12345);
    int formsChecked = 0;
    for (int moment : GetParam().moments) {
        scene->prepareFrameSetup(moment, nullptr);
        const SearchTables& tables = scene->searchTables();
        for (int i = 0; i < scene->generalObjects.count; ++i) {
            const ORV_primitiveBase& object = *scene->generalObjects[i];
            const FlatCombination* form = tables.flatObject(static_cast<size_t>(i));
            if (!isCombination(object.kind())) continue;
            ASSERT_NE(form, nullptr) << "object " << i << " at " << moment << " has no flat form";
            ++formsChecked;
            const FlatBox& box = form->nodeList()[0].box;
            int disagreeing = 0;
            for (int r = 0; r < RAYS_PER_OBJECT; ++r) {
                // Rays from outside towards a point of the box, and from points inside it.
                const Vector3 target = {within(random, box.lo[0], box.hi[0]), within(random, box.lo[1], box.hi[1]),
                                        within(random, box.lo[2], box.hi[2])};
                Ray ray;
                ray.direction = unitVector(random);
                const float back = r % 4 == 0 ? 0.0f : 30.0f;
                ray.origin = {target.x - back * ray.direction.x, target.y - back * ray.direction.y,
                              target.z - back * ray.direction.z};

                const Answer want = reference(object, ray);
                const Answer got = flat(object, *form, ray);
                const bool sameDistance =
                    got.hit && want.hit && std::fabs(got.t - want.t) <= DISTANCE_TOLERANCE * (1.0f + std::fabs(want.t));
                if (!got.sameSurface(want) && !(sameDistance && leafAt(*form, got.leaf, ray, got.t))) {
                    ++disagreeing;
                    EXPECT_TRUE(nearEdge(ray, [&](const Ray& m) { return reference(object, m).sameSurface(want); }))
                        << GetParam().name << " object " << i << " at " << moment << ": reference " << want.hit << " "
                        << want.t << ", flat " << got.hit << " " << got.t << " origin " << ray.origin.x << " "
                        << ray.origin.y << " " << ray.origin.z << " direction " << ray.direction.x << " "
                        << ray.direction.y << " " << ray.direction.z;
                }

                // A shadow ray towards a point somewhere along the ray.
                const float reach = std::uniform_real_distribution<float>(0.5f, 60.0f)(random);
                const float d2 = reach * reach;
                QueryContext context;
                const bool flatBlocks = form->blocks(ray, d2, context);
                const bool referenceBlocks = want.hit && want.t * want.t < d2;
                if (flatBlocks != referenceBlocks) {
                    ++disagreeing;
                    const bool atLight = want.hit && std::fabs(want.t - reach) <= DISTANCE_TOLERANCE * (1.0f + reach);
                    EXPECT_TRUE(atLight || nearEdge(ray,
                                                    [&](const Ray& m) {
                                                        const Answer a = reference(object, m);
                                                        return (a.hit && a.t * a.t < d2) == referenceBlocks;
                                                    }))
                        << GetParam().name << " object " << i << " at " << moment << ": shadow reference "
                        << referenceBlocks << " flat " << flatBlocks;
                }
            }
            EXPECT_LE(disagreeing, MOST_DISAGREEING * 2 * RAYS_PER_OBJECT)
                << GetParam().name << " object " << i << " at " << moment;
        }
    }
    EXPECT_GT(formsChecked, 0) << "the scene has no combination to check";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, FlatForms,
                         testing::Values(SceneCase{"ExecutiveToy", [] { return new sceneExectoy(); }, {3000, 17000}},
                                         SceneCase{"Lollypop", [] { return new sceneLollypop(); }, {2000, 11000}},
                                         SceneCase{"ManySpheres", [] { return new sceneManySpheres(); }, {1000, 9000}},
                                         SceneCase{"NoSpheres", [] { return new sceneNoSpheres(); }, {4000, 15000}},
                                         SceneCase{"Rainbow", [] { return new sceneRainbow(); }, {2500, 8000}},
                                         SceneCase{
                                             "RefractSphere", [] { return new sceneRefractSphere(); }, {1500, 12000}}),
                         caseName);

// A combination with a part the form does not know is left to its own queries.
TEST(FlatForm, IsNotMadeForAPartOfAnotherKind) {
    auto* u = new ORV_primitiveCSGUnion();
    auto* ball = new ORV_primitiveSphere();
    ball->setRadius(1.0f);
    u->operandA = ball;
    u->operandB = new ORV_primitiveBase();
    FlatCombination form;
    EXPECT_FALSE(form.make(*u));
    EXPECT_FALSE(form.made());
    delete u;
}
