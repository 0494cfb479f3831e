// Base of the constructive-solid-geometry combinations: two owned operands
// (any primitives, combinations included) and an optional bounding sphere.
// A query records in its list which operand's surface it found first (the
// active operand, a bit of SurfaceRecord::operandPath); material, normal and
// colour of a hit are forwarded to that operand. The set operation itself is
// left to the subclasses.
//
// Each frame the engine also finds bounds of the combination (records in
// geometry/csgbounds.h, found in geometry/csgboundfinder.cpp); rays whose line
// misses them are answered "no interval" at once, as the operands would have
// answered.
#pragma once

#include <cmath>
#include <vector>

#include "geometry/csgbounds.h"
#include "geometry/primitive.h"
#include "geometry/sphere.h"

class ORV_primitiveCSGBase : public ORV_primitiveBase {
public:
    // kind: the set operation (Union, Intersection or Difference).
    explicit ORV_primitiveCSGBase(PrimitiveKind kind);
    // Deletes both operands and the bounding sphere.
    ~ORV_primitiveCSGBase() override;
    ORV_primitiveCSGBase(const ORV_primitiveCSGBase&) = delete;
    ORV_primitiveCSGBase& operator=(const ORV_primitiveCSGBase&) = delete;

    // The active operand's material (the combination's own is never read).
    const ORV_material* materialOn(uint64_t path) const override;
    // Forwards to both operands and the bounding sphere.
    void updateGeometry() override;
    // seam = false, then the active operand's colour.
    void colorOn(const SurfaceHit& hit, uint64_t path, ColorRGB& color, float uv[2], bool& seam) const override;
    // The active operand's normal, in and out of the combination's frame; a
    // difference reverses the normals of its removed solid.
    void normalOn(SurfaceHit& hit, uint64_t path, const Vector3& point, Vector3& normal) const override;
    // Finds the bounds of this combination and of those inside it, and the
    // screen rectangle of this one (called for registered combinations).
    void prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const CameraView* view) override;
    // The engine's ball in world space, when the frame keeps lengths, with
    // the planes of its cuts.
    bool worldBall(double centre[3], double& radius, std::vector<WorldCut>& cuts) const override;
    // Caches the origin in the combination's frame and forwards it.
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    // True without a bounding sphere; else the sphere's query from the cached
    // origin (which appends its interval to hits).
    bool boundsHitFromOrigin(const Ray& ray, HitList& hits, int originIndex, QueryContext& context) const {
        if (boundingSphere == nullptr) return true;
        context.counts().bound++;
        return boundingSphere->rootsFromOrigin(ray, hits, originIndex);
    }

    // destination = source (count and the entries in use).
    static void copyHitList(HitList& destination, const HitList& source);
    // Inserts before the first entry whose entry distance is strictly greater,
    // else appends. A full list keeps its nearest 256 intervals.
    static void insertSorted(HitList& list, float entry, float exit, const ORV_primitiveBase* entryPrimitive,
                             const ORV_primitiveBase* exitPrimitive) {
        // First slot whose entry lies strictly beyond the new one.
        int i = 0;
        while (i < list.count && !(list.entries[i].entry > entry)) ++i;
        if (i == list.count) {
            // Goes last; a full list has no room for it.
            if (list.count < HIT_LIST_CAPACITY) append(list, entry, exit, entryPrimitive, exitPrimitive);
            return;
        }
        insertAt(list, i, entry, exit, entryPrimitive, exitPrimitive);
    }
    // The merge of every a-interval against b, inserted sorted into out; Op
    // (a set operation) says what one a-interval makes of b through its
    // static mergeInterval(a0, a1, b, A, B, out).
    template <class Op>
    static void mergeLists(const HitList& a, const HitList& b, const ORV_primitiveBase* A, const ORV_primitiveBase* B,
                           HitList& out) {
        for (int i = 0; i < a.count; ++i) Op::mergeInterval(a.entries[i].entry, a.entries[i].exit, b, A, B, out);
    }
    // hits = Op's merge of hits and b: a single interval is merged straight
    // from a copy of its two ends, longer lists from a copy of the list in
    // the context's scratch.
    template <class Op>
    static void mergeInPlace(HitList& hits, const HitList& b, const ORV_primitiveBase* A, const ORV_primitiveBase* B,
                             QueryContext& context) {
        if (hits.count == 1) {
            const float a0 = hits.entries[0].entry, a1 = hits.entries[0].exit;
            reset(hits);
            Op::mergeInterval(a0, a1, b, A, B, hits);
            return;
        }
        HitList& a = context.mergeSource;
        copyHitList(a, hits);
        reset(hits);
        mergeLists<Op>(a, b, A, B, hits);
    }
    // Puts the interval into slot i < count, shifting the farther entries up;
    // in a full list the farthest one drops out.
    static void insertAt(HitList& list, int i, float entry, float exit, const ORV_primitiveBase* entryPrimitive,
                         const ORV_primitiveBase* exitPrimitive);
    // The operand whose surface the merged list shows first: the primitive of
    // the first positive entry, else of the first positive exit (HIT_FAR
    // counts), else operandA.
    const ORV_primitiveBase* firstSurfaceOperand(const HitList& list) const {
        for (int i = 0; i < list.count; ++i) {
            const HitEntry& e = list.entries[i];
            if (e.entry > 0.0f) return e.entryPrimitive;
            if (e.exit > 0.0f) return e.exitPrimitive;
        }
        return operandA;
    }
    // Records in hits.surface that the combination took `active`: its
    // record (from the list it answered into, listB for operandB) one level
    // down, this level's bit on top.
    void recordActive(HitList& hits, const HitList& listB, const ORV_primitiveBase* active) const {
        if (active == operandB) {
            hits.surface.operandPath = (listB.surface.operandPath << 1) | 1u;
            hits.surface.local[0] = listB.surface.local[0];
            hits.surface.local[1] = listB.surface.local[1];
            return;
        }
        hits.surface.operandPath <<= 1;
    }

    // Op's merge of operandA's answer (in hits) with operandB's (in listB),
    // and the operand the merged list shows first recorded. False when the
    // merge leaves nothing and Op::EMPTY_IS_MISS.
    template <class Op>
    bool mergeAnswers(HitList& hits, const HitList& listB, QueryContext& context) const {
        mergeInPlace<Op>(hits, listB, operandA, operandB, context);
        if (Op::EMPTY_IS_MISS && hits.count == 0) return false;
        recordActive(hits, listB, firstSurfaceOperand(hits));
        return true;
    }
    // operandA has answered into hits: asks operandB into a list of its own
    // with ask(operand, list) and merges the answers; when operandB reports
    // nothing, operandA's answer stands.
    template <class Op, class Ask>
    bool mergeOperandB(const Ask& ask, HitList& hits, QueryContext& context) const {
        HitList listB;
        reset(listB);
        if (!ask(operandB, listB)) {
            recordActive(hits, listB, operandA);
            return true;
        }
        return mergeAnswers<Op>(hits, listB, context);
    }

    ORV_primitiveBase* operandA = nullptr;          // kept solid of a difference; owned
    ORV_primitiveBase* operandB = nullptr;          // removed solid of a difference; owned
    ORV_primitiveSphere* boundingSphere = nullptr;  // optional bound in the combination's frame; owned
    CSGBound bound;                                 // the engine's bound of this frame
    Vector3 localOrigin[kMaxOrigins];               // origin slots in the combination's frame

protected:
    // The engine's bound for a ray in this combination's frame: true when the
    // line misses it, so the query can answer false at once. The cached
    // origin slot is used when originIndex >= 0. Each test made is counted.
    bool outsideBound(const Ray& local, int originIndex, QueryContext& context) const {
        if (bound.valid) {
            context.counts().bound++;
            if (outsideBall(local, originIndex)) return true;
        }
        if (!bound.box.valid) return false;
        context.counts().bound++;
        return outsideBox(local, originIndex);
    }
    bool outsideBall(const Ray& local, int originIndex) const {
        const Vector3& d = local.direction;
        const double dx = d.x, dy = d.y, dz = d.z;
        const double dd = dx * dx + dy * dy + dz * dz;
        if (originIndex >= 0 && dd <= 1.0 + BOUND_NEAR_UNIT) {
            // From a cached origin along a unit direction: the reach is cached too.
            const OriginBoundCache& cache = bound.origins[originIndex];
            const double* l = cache.ballOffset;
            const double dl = dx * l[0] + dy * l[1] + dz * l[2];
            return cache.ballDistance2 * dd - dl * dl > cache.ballReach2 * dd && dd > 0.0 &&
                   !parallelToCut(d, bound.cuts, bound.cutNormals);
        }
        double l[3];
        offsetFrom(local, originIndex >= 0 ? bound.origins[originIndex].ballOffset : nullptr, bound.centre, l);
        return lineMisses(l, d) && !parallelToCut(d, bound.cuts, bound.cutNormals);
    }
    // The ray's origin less a bound's centre: the cached offset of the origin
    // slot when there is one, else computed.
    static void offsetFrom(const Ray& local, const double* cached, const double centre[3], double offset[3]) {
        if (cached != nullptr) {
            for (int i = 0; i < 3; ++i) offset[i] = cached[i];
            return;
        }
        offset[0] = static_cast<double>(local.origin.x) - centre[0];
        offset[1] = static_cast<double>(local.origin.y) - centre[1];
        offset[2] = static_cast<double>(local.origin.z) - centre[2];
    }
    // True when the line misses the box: some axis across both the line and
    // a box edge separates them.
    bool outsideBox(const Ray& local, int originIndex) const {
        const BoxBound& b = bound.box;
        const Vector3& d = local.direction;
        const double dx = d.x, dy = d.y, dz = d.z;
        const double dd = dx * dx + dy * dy + dz * dz;
        if (!(dd > 0.0)) return false;
        double o[3];
        offsetFrom(local, originIndex >= 0 ? bound.origins[originIndex].boxOffset : nullptr, b.centre, o);
        const double s =
            originIndex >= 0 && dd <= 1.0 + BOUND_NEAR_UNIT ? bound.origins[originIndex].boxSlack : boxSlack(o, dd);
        const double hx = b.half[0] + s, hy = b.half[1] + s, hz = b.half[2] + s;
        const double ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
        const bool misses = std::fabs(o[1] * dz - o[2] * dy) > hy * az + hz * ay ||
                            std::fabs(o[2] * dx - o[0] * dz) > hx * az + hz * ax ||
                            std::fabs(o[0] * dy - o[1] * dx) > hx * ay + hy * ax;
        if (misses) return !parallelToCut(d, b.cuts, b.cutNormals);
        return bound.hole.valid && throughHole(o, d, s) && !parallelToCut(d, b.cuts, b.cutNormals);
    }
    // True when the line's part inside the box, widened by s, keeps farther
    // than s inside the hole's wall, and the cylinder reports that line.
    bool throughHole(const double o[3], const Vector3& d, double s) const;
    // True when the line with offset l from the centre and direction d stays
    // farther from the centre than the radius, widened for rounding.
    bool lineMisses(const double l[3], const Vector3& d) const {
        const double dx = d.x, dy = d.y, dz = d.z;
        const double dd = dx * dx + dy * dy + dz * dz;
        if (!(dd > 0.0)) return false;
        const double dl = dx * l[0] + dy * l[1] + dz * l[2];
        const double ll = l[0] * l[0] + l[1] * l[1] + l[2] * l[2];
        const double reach = boundReach(l, dd);
        // Squared distance between the centre and the line, times dd.
        return ll * dd - dl * dl > reach * reach * dd;
    }
    // How far a line may pass from the centre and still meet what the bound
    // holds: the radius, rounding, and for a direction d longer than unit
    // length the stretch of spheres (see lineMisses).
    double boundReach(const double l[3], double dd) const {
        // A sphere solves its quadratic as if the direction were of unit
        // length; a longer one (a mirror ray off a normal that is not of unit
        // length) widens what it reports by up to sqrt(|d|^2 - 1) times the
        // distance to it, taken twice here for the corners of the boxes the
        // bound was made of.
        double slack = BOUND_SLACK_NEAR_UNIT;
        if (dd > 1.0 + BOUND_NEAR_UNIT) slack = BOUND_ROUNDING_SLACK + 2.0 * std::sqrt(dd - 1.0);
        return bound.radius + slack * (std::fabs(l[0]) + std::fabs(l[1]) + std::fabs(l[2]) + bound.radius);
    }
    // How far the box is widened for a line from offset o with direction d
    // (|d|^2 = dd): rounding and the stretch of spheres, as for the ball.
    double boxSlack(const double o[3], double dd) const {
        double slack = BOUND_SLACK_NEAR_UNIT;
        if (dd > 1.0 + BOUND_NEAR_UNIT) slack = BOUND_ROUNDING_SLACK + 2.0 * std::sqrt(dd - 1.0);
        return slack * (std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2]) + bound.box.radius);
    }
    // True when d is exactly parallel to a plane of the cuts, as that plane
    // computes it. Most directions are far from every cut plane: no plane can
    // see them as parallel.
    static bool parallelToCut(const Vector3& d, const std::vector<BoundCut>& cuts,
                              const std::vector<CutNormal>& cutNormals) {
        if (cutNormals.empty()) return false;
        const double tolerance = PARALLEL_TOLERANCE * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
        for (const CutNormal& c : cutNormals)
            if (std::fabs(c.n[0] * d.x + c.n[1] * d.y + c.n[2] * d.z) <= tolerance) return exactlyParallel(d, cuts);
        return false;
    }
    static bool exactlyParallel(const Vector3& d, const std::vector<BoundCut>& cuts);

    // The bound's centre in the frame the queries' rays come in.
    void boundCentreInParent(double centre[3]) const;
    // The ray in the combination's frame (unchanged unless orientationApplied).
    Ray localRay(const Ray& ray) const {
        if (!orientationApplied) return ray;
        return {toLocal(ray.origin), transform(inverseOrientation, ray.direction)};
    }
    // The same for a ray from origin slot originIndex.
    Ray localRayFromOrigin(const Ray& ray, int originIndex) const {
        return {localOrigin[originIndex],
                orientationApplied ? transform(inverseOrientation, ray.direction) : ray.direction};
    }
    // The operand a hit's path names at this level.
    const ORV_primitiveBase* operandOn(uint64_t path) const { return (path & 1u) != 0 ? operandB : operandA; }
};

// The query entry points every set operation shares: the ray into the
// combination's frame, the screen rectangle (eye rays), the engine's bound,
// the bounding sphere, then Op::combine(ask, hits, context), where
// ask(operand, list) queries an operand. Op::ASKS_FROM_ORIGIN false: the
// operands are asked with the general query whatever the combination was
// asked. Defined in geometry/csgqueries.h.
template <class Op>
class ORV_primitiveCSGSet : public ORV_primitiveCSGBase {
public:
    ORV_primitiveCSGSet() : ORV_primitiveCSGBase(Op::KIND) {}

    // The set operation on two answers: what Op::mergeInterval makes of
    // every a-interval against b, inserted sorted into out.
    static void merge(const HitList& a, const HitList& b, const ORV_primitiveBase* A, const ORV_primitiveBase* B,
                      HitList& out) {
        mergeLists<Op>(a, b, A, B, out);
    }
    bool intersect(const Ray& ray, HitList& hits, QueryContext& context) const final;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex, QueryContext& context) const final;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits, QueryContext& context) const final;
};
