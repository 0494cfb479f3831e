/*
 * Out-of-line members of the CSG combinations: deleting the owned operands and bounding sphere,
 * forwarding material, colour and normal to the operand a hit's path names, caching per-origin
 * bound offsets, and copying and inserting hit intervals. A path is read one bit per level: the
 * low bit picks the operand, and the path shifted right by one goes to that operand, so nested
 * combinations each read their own bit. prepareOrigin fills the origin slots and caches that
 * outsideBall, outsideBox and localRayFromOrigin read for queries from that slot.
 */
#include "geometry/csgbase.h"

#include "geometry/sphere.h"

ORV_primitiveCSGBase::ORV_primitiveCSGBase(PrimitiveKind kind) : ORV_primitiveBase(kind) {}

ORV_primitiveCSGBase::~ORV_primitiveCSGBase() {
    delete operandA;
    delete operandB;
    delete boundingSphere;
}

const ORV_material* ORV_primitiveCSGBase::materialOn(uint64_t path) const {
    // For example, path 0b10 picks operandA here (low bit 0), and operandA receives 0b1, which
    // picks operandB if it is itself a combination.
    return operandOn(path)->materialOn(path >> 1);
}

void ORV_primitiveCSGBase::updateGeometry() {
    if (operandA != nullptr) operandA->updateGeometry();
    if (operandB != nullptr) operandB->updateGeometry();
    if (boundingSphere != nullptr) boundingSphere->updateGeometry();
}

void ORV_primitiveCSGBase::colorOn(const SurfaceHit& hit, uint64_t path, ColorRGB& color, float uv[2],
                                   bool& seam) const {
    // Cleared first, so an operand that never sets seam still leaves it false.
    seam = false;
    operandOn(path)->colorOn(hit, path >> 1, color, uv, seam);
}

void ORV_primitiveCSGBase::normalOn(SurfaceHit& hit, uint64_t path, const Vector3& point, Vector3& normal) const {
    // Into the combination's frame.
    Vector3 p = point;
    // The operands live in the combination's frame, so the point must be moved into it before they
    // are asked.
    if (orientationApplied) p = toLocal(point);

    Vector3 n = {0.0f, 0.0f, 0.0f};
    const ORV_primitiveBase* a = operandOn(path);
    a->normalOn(hit, path >> 1, p, n);

    // A surface of the removed solid is seen from inside it: its outward normal
    // points into the kept solid.
    if (kind() == PrimitiveKind::Difference && a == operandB) n = {-n.x, -n.y, -n.z};

    // Back to the caller's frame.
    normal = orientationApplied ? transform(orientation, n) : n;
}

// The slot keeps the origin in this frame; the children get this local origin, so each nested
// level caches in its own frame.
void ORV_primitiveCSGBase::prepareOrigin(const Vector3& origin, int originIndex) {
    Vector3 local = origin;
    if (orientationApplied) local = toLocal(origin);
    localOrigin[originIndex] = local;
    OriginBoundCache& cache = bound.origins[originIndex];
    // The ball's reach and the box's slack are cached for dd = 1, which is why outsideBall and
    // outsideBox use them only for directions within BOUND_NEAR_UNIT of unit length. When a bound
    // is invalid its cache is left as it was; outsideBound checks validity before reading it.
    if (bound.valid) {
        double* l = cache.ballOffset;
        l[0] = static_cast<double>(local.x) - bound.centre[0];
        l[1] = static_cast<double>(local.y) - bound.centre[1];
        l[2] = static_cast<double>(local.z) - bound.centre[2];
        cache.ballDistance2 = l[0] * l[0] + l[1] * l[1] + l[2] * l[2];
        const double reach = boundReach(l, 1.0);
        cache.ballReach2 = reach * reach;
    }
    if (bound.box.valid) {
        const BoxBound& b = bound.box;
        double* o = cache.boxOffset;
        o[0] = static_cast<double>(local.x) - b.centre[0];
        o[1] = static_cast<double>(local.y) - b.centre[1];
        o[2] = static_cast<double>(local.z) - b.centre[2];
        cache.boxSlack = boxSlack(o, 1.0);
    }
    if (operandA != nullptr) operandA->prepareOrigin(local, originIndex);
    if (operandB != nullptr) operandB->prepareOrigin(local, originIndex);
    if (boundingSphere != nullptr) boundingSphere->prepareOrigin(local, originIndex);
}

void ORV_primitiveCSGBase::copyHitList(HitList& destination, const HitList& source) {
    // Only the first count entries are copied; later slots of destination keep their old contents.
    destination.count = source.count;
    for (int i = 0; i < source.count; ++i) destination.entries[i] = source.entries[i];
}

void ORV_primitiveCSGBase::insertAt(HitList& list, int i, float entry, float exit,
                                    const ORV_primitiveBase* entryPrimitive, const ORV_primitiveBase* exitPrimitive) {
    // Precondition i < count. In a full list the shift starts from the last slot, overwriting the
    // farthest interval, and count stays at capacity; otherwise count grows by one and the shift
    // starts at the old count.
    int last = list.count;
    if (last == HIT_LIST_CAPACITY)
        --last;
    else
        ++list.count;
    for (int k = last; k > i; --k) list.entries[k] = list.entries[k - 1];
    list.entries[i] = {entry, exit, entryPrimitive, exitPrimitive};
}
