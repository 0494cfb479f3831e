#include "geometry/csgunion.h"

#include "geometry/operandquery.h"

void ORV_primitiveCSGUnion::mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A,
                                          ORV_primitiveBase* B, HitList& out) {
    for (int j = 0; j < b.count; ++j) {
        const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
        if (b0 >= a0) {
            if (a1 >= b1) {
                insertSorted(out, a0, a1, A, A);  // b inside a
            } else if (b0 <= a1) {
                insertSorted(out, a0, b1, A, B);  // overlap, a first
            } else {
                insertSorted(out, a0, a1, A, A);  // a before b
                insertSorted(out, b0, b1, B, B);
            }
        } else {
            if (b1 >= a1) {
                insertSorted(out, b0, b1, B, B);  // a inside b
            } else if (a0 <= b1) {
                insertSorted(out, b0, a1, B, A);  // overlap, b first
            } else {
                insertSorted(out, b0, b1, B, B);  // b before a
                insertSorted(out, a0, a1, A, A);
            }
        }
    }
}

template <class Ask>
bool ORV_primitiveCSGUnion::combine(const Ask& ask, HitList& hits) {
    // operandA answers straight into hits: when operandB reports nothing,
    // that is the answer, and when operandA reports nothing, operandB's is.
    active() = operandA;
    reset(hits);
    if (!ask(operandA, hits)) {
        reset(hits);
        if (ask(operandB, hits)) {
            active() = operandB;
            return true;
        }
        reset(hits);
        return false;
    }
    HitList hitsB;
    reset(hitsB);
    if (!ask(operandB, hitsB)) return true;
    mergeInPlace<ORV_primitiveCSGUnion>(hits, hitsB, operandA, operandB);
    selectActiveOperand(hits);
    return true;
}

bool ORV_primitiveCSGUnion::intersect(const Ray& ray, HitList& hits) {
    const Ray local = localRay(ray);
    if (outsideBound(local, -1)) return false;
    if (boundingSphere != nullptr && !boundingSphere->intersect(local, hits)) return false;
    return combine([&](ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l); }, hits);
}

bool ORV_primitiveCSGUnion::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) {
    const Ray local = localRayFromOrigin(ray, originIndex);
    if (outsideBound(local, originIndex)) return false;
    if (!boundsHitFromOrigin(local, hits, originIndex)) return false;
    return combine(
        [&](ORV_primitiveBase* p, HitList& l) { return operandquery::intersectFromOrigin(p, local, l, originIndex); },
        hits);
}

bool ORV_primitiveCSGUnion::intersectEye(const Ray& ray, int x, int y, HitList& hits) {
    const ScreenRect& r = bound.screenRect;
    if (bound.screenRectValid && (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY)) return false;
    const Ray local = localRayFromOrigin(ray, 0);
    if (outsideBound(local, 0)) return false;
    if (boundingSphere != nullptr && !boundingSphere->intersectEye(local, x, y, hits)) return false;
    return combine([&](ORV_primitiveBase* p, HitList& l) { return operandquery::intersectEye(p, local, x, y, l); },
                   hits);
}
