/*
 * Answers an intersection's queries: each entry point brings the ray into the combination's frame,
 * drops it early when the engine's bound, the bounding sphere or, for eye rays, the screen
 * rectangle rules out a hit, then combine asks both operands with the general query and keeps only
 * where their intervals overlap.
 */
#include "geometry/csginter.h"

#include "geometry/operandquery.h"

// a = [1, 5], b = [2, 7] keeps [2, 5], entered through B and left through A; disjoint pairs add
// nothing.
void ORV_primitiveCSGInter::mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A,
                                          ORV_primitiveBase* B, HitList& out) {
    for (int j = 0; j < b.count; ++j) {
        const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
        if (b0 >= a0) {
            if (a1 >= b1)
                insertSorted(out, b0, b1, B, B);  // b inside a
            else if (b0 <= a1)
                insertSorted(out, b0, a1, B, A);  // overlap, a first
            // else disjoint
        } else {
            if (b1 >= a1)
                insertSorted(out, a0, a1, A, A);  // a inside b
            else if (a0 <= b1)
                insertSorted(out, a0, b1, A, B);  // overlap, b first
            // else disjoint
        }
    }
}

bool ORV_primitiveCSGInter::combine(const Ray& local, HitList& hits) {
    // operandA answers straight into hits; the merge reads it from there.
    active() = operandA;
    reset(hits);
    HitList hitsB;
    reset(hitsB);
    // Both operands must report intervals; operandB is not asked when operandA misses.
    if (!operandquery::intersect(operandA, local, hits) || !operandquery::intersect(operandB, local, hitsB)) {
        reset(hits);
        return false;
    }
    mergeInPlace<ORV_primitiveCSGInter>(hits, hitsB, operandA, operandB);
    // Operands whose intervals nowhere overlap leave the merge empty: a miss.
    if (hits.count == 0) return false;
    selectActiveOperand(hits);
    return true;
}

bool ORV_primitiveCSGInter::intersect(const Ray& ray, HitList& hits) {
    const Ray local = localRay(ray);
    if (outsideBound(local, -1)) return false;
    // The roots this sphere test leaves in hits do not survive, because combine resets hits first.
    if (boundingSphere != nullptr && !boundingSphere->intersect(local, hits)) return false;
    return combine(local, hits);
}

bool ORV_primitiveCSGInter::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) {
    const Ray local = localRayFromOrigin(ray, originIndex);
    if (outsideBound(local, originIndex)) return false;
    if (!boundsHitFromOrigin(local, hits, originIndex)) return false;
    return combine(local, hits);
}

bool ORV_primitiveCSGInter::intersectEye(const Ray& ray, int x, int y, HitList& hits) {
    const ScreenRect& r = bound.screenRect;
    // Grid points outside the rectangle are misses before any ray arithmetic.
    if (bound.screenRectValid && (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY)) return false;
    const Ray local = localRayFromOrigin(ray, 0);
    if (outsideBound(local, 0)) return false;
    if (boundingSphere != nullptr && !boundingSphere->intersectEye(local, x, y, hits)) return false;
    return combine(local, hits);
}
