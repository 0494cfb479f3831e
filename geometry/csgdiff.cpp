#include "geometry/csgdiff.h"

#include "geometry/operandquery.h"

void ORV_primitiveCSGDiff::mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A,
                                         ORV_primitiveBase* B, HitList& out) {
    for (int j = 0; j < b.count; ++j) {
        const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
        if (b0 >= a0) {
            if (a1 >= b1) {
                insertSorted(out, a0, b0, A, B);  // b inside a: two pieces
                insertSorted(out, b1, a1, B, A);
            } else if (b0 <= a1) {
                insertSorted(out, a0, b0, A, B);  // b covers the end of a
            } else {
                insertSorted(out, a0, a1, A, A);  // disjoint
            }
        } else {
            if (b1 >= a1) {
                // b covers a: nothing left
            } else if (a0 <= b1) {
                insertSorted(out, b1, a1, B, A);  // b covers the start of a
            } else {
                insertSorted(out, a0, a1, A, A);  // disjoint
            }
        }
    }
}

template <class Ask>
bool ORV_primitiveCSGDiff::combine(const Ask& ask, HitList& hits) {
    // operandA answers straight into hits: when operandB reports nothing,
    // that is the answer.
    active() = operandA;
    reset(hits);
    if (!ask(operandA, hits)) {
        reset(hits);
        return false;
    }
    HitList hitsB;
    reset(hitsB);
    if (!ask(operandB, hitsB)) return true;
    mergeInPlace<ORV_primitiveCSGDiff>(hits, hitsB, operandA, operandB);
    if (hits.count == 0) return false;
    selectActiveOperand(hits);
    return true;
}

bool ORV_primitiveCSGDiff::intersect(const Ray& ray, HitList& hits) {
    const Ray local = localRay(ray);
    if (outsideBound(local, -1)) return false;
    if (boundingSphere != nullptr && !boundingSphere->intersect(local, hits)) return false;
    return combine([&](ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l); }, hits);
}

bool ORV_primitiveCSGDiff::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) {
    const Ray local = localRayFromOrigin(ray, originIndex);
    if (outsideBound(local, originIndex)) return false;
    if (!boundsHitFromOrigin(local, hits, originIndex)) return false;
    return combine(
        [&](ORV_primitiveBase* p, HitList& l) { return operandquery::intersectFromOrigin(p, local, l, originIndex); },
        hits);
}

bool ORV_primitiveCSGDiff::intersectEye(const Ray& ray, int x, int y, HitList& hits) {
    const ScreenRect& r = bound.screenRect;
    if (bound.screenRectValid && (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY)) return false;
    const Ray local = localRayFromOrigin(ray, 0);
    if (outsideBound(local, 0)) return false;
    if (boundingSphere != nullptr && !boundingSphere->intersectEye(local, x, y, hits)) return false;
    return combine([&](ORV_primitiveBase* p, HitList& l) { return operandquery::intersectEye(p, local, x, y, l); },
                   hits);
}

void ORV_primitiveCSGDiff::getNormal(const Vector3& point, Vector3& normal) { activeNormal(point, normal, true); }
