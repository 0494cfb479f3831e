/*
 * Holds what the two-operand solid combinations share. Geometry updates and origin caching go to
 * both operands and the bounding sphere. The operand whose surface came first along the last ray
 * answers normal, colour and material. The list helpers keep a query's intervals ordered by entry
 * distance and pick that operand for the subclasses' set operations.
 */
#include "primitives/csgbase.h"

#include "primitives/sphere.h"

ORV_primitiveCSGBase::ORV_primitiveCSGBase() {}

ORV_primitiveCSGBase::~ORV_primitiveCSGBase() {
    delete operandA;
    delete operandB;
    delete boundingSphere;
}

ORV_material* ORV_primitiveCSGBase::getMaterial() {
    ORV_primitiveBase* a = active();
    // With no active operand the combination's own material is returned.
    return a != nullptr ? a->getMaterial() : &material;
}

void ORV_primitiveCSGBase::updateGeometry() {
    if (operandA != nullptr) operandA->updateGeometry();
    if (operandB != nullptr) operandB->updateGeometry();
    if (boundingSphere != nullptr) boundingSphere->updateGeometry();
}

void ORV_primitiveCSGBase::getColor(ColorRGB& color, float uv[2], bool& seam) {
    // Cleared first, so seam stays false when no operand is active.
    seam = false;
    ORV_primitiveBase* a = active();
    if (a != nullptr) a->getColor(color, uv, seam);
}

void ORV_primitiveCSGBase::activeNormal(const Vector3& point, Vector3& normal, bool reverseRemoved) {
    // Into the combination's frame.
    Vector3 p = point;
    if (orientationApplied) p = toLocal(point);

    Vector3 n = {0.0f, 0.0f, 0.0f};
    ORV_primitiveBase* a = active();
    if (a != nullptr) a->getNormal(p, n);

    // A surface of the removed solid is seen from inside it: its outward normal
    // points into the kept solid.
    if (reverseRemoved && a == operandB) n = {-n.x, -n.y, -n.z};

    // Back to the caller's frame.
    normal = orientationApplied ? transform(orientation, n) : n;
}

void ORV_primitiveCSGBase::getNormal(const Vector3& point, Vector3& normal) { activeNormal(point, normal, false); }

void ORV_primitiveCSGBase::prepareOrigin(const Vector3& origin, int originIndex) {
    Vector3 local = origin;
    if (orientationApplied) local = toLocal(origin);
    // Cached before forwarding; the operands get the local origin, so a nested combination
    // converts it again into its own frame.
    localOrigin[originIndex] = local;
    if (operandA != nullptr) operandA->prepareOrigin(local, originIndex);
    if (operandB != nullptr) operandB->prepareOrigin(local, originIndex);
    if (boundingSphere != nullptr) boundingSphere->prepareOrigin(local, originIndex);
}

bool ORV_primitiveCSGBase::boundsHitFromOrigin(const Ray& ray, HitList& hits, int originIndex) {
    // Without a sphere every ray counts as possibly hitting, and hits is left unchanged.
    if (boundingSphere == nullptr) return true;
    return boundingSphere->intersectFromOrigin(ray, hits, originIndex);
}

void ORV_primitiveCSGBase::copyHitList(HitList& destination, const HitList& source) {
    destination.count = source.count;
    for (int i = 0; i < source.count; ++i) destination.entries[i] = source.entries[i];
}

void ORV_primitiveCSGBase::insertSorted(HitList& list, float entry, float exit, ORV_primitiveBase* entryPrimitive,
                                        ORV_primitiveBase* exitPrimitive) {
    // First slot whose entry lies strictly beyond the new one.
    int i = 0;
    while (i < list.count && !(list.entries[i].entry > entry)) ++i;

    // The scan passes entries equal to the new one, so intervals with the same entry distance stay
    // in insertion order.
    if (i == list.count) {
        // Goes last; a full list has no room for it.
        if (list.count < HIT_LIST_CAPACITY) append(list, entry, exit, entryPrimitive, exitPrimitive);
        return;
    }

    // Shift the farther entries up; in a full list the farthest one drops out.
    int last = list.count;
    // With count 5 and i = 3, the count becomes 6 and entries 3 and 4 move to 4 and 5. In a full
    // list of 256, slots 3..254 move up and slot 255 is lost.
    if (last == HIT_LIST_CAPACITY)
        --last;
    else
        ++list.count;
    for (int k = last; k > i; --k) list.entries[k] = list.entries[k - 1];
    list.entries[i] = {entry, exit, entryPrimitive, exitPrimitive};
}

void ORV_primitiveCSGBase::selectActiveOperand(const HitList& list) {
    // A reference, so the assignments below set the field or the lane's scratch, whichever
    // active() picked for this thread.
    ORV_primitiveBase*& a = active();
    a = operandA;
    for (int i = 0; i < list.count; ++i) {
        const HitEntry& e = list.entries[i];
        // An entry at or behind the ray origin means the origin is inside that interval, so its
        // exit surface comes first: entry -1, exit 2 picks exitPrimitive.
        if (e.entry > 0.0f) {
            a = e.entryPrimitive;
            return;
        }
        if (e.exit > 0.0f) {
            a = e.exitPrimitive;
            return;
        }
    }
}

Ray ORV_primitiveCSGBase::localRay(const Ray& ray) const {
    if (!orientationApplied) return ray;
    return {toLocal(ray.origin), transform(inverseOrientation, ray.direction)};
}

Ray ORV_primitiveCSGBase::localRayFromOrigin(const Ray& ray, int originIndex) const {
    return {localOrigin[originIndex],
            orientationApplied ? transform(inverseOrientation, ray.direction) : ray.direction};
}

void ORV_primitiveCSGBase::startQuery(HitList& hits, HitList& hitsA, HitList& hitsB) {
    active() = operandA;
    reset(hits);
    reset(hitsA);
    reset(hitsB);
}
