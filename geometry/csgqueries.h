// The query entry points of ORV_primitiveCSGSet, for the files of the set
// operations (each instantiates them for its own class).
#pragma once

#include "geometry/csgbase.h"
#include "geometry/operandquery.h"

template <class Op>
bool ORV_primitiveCSGSet<Op>::intersect(const Ray& ray, HitList& hits, QueryContext& context) const {
    const Ray local = localRay(ray);
    if (outsideBound(local, -1)) return false;
    if (boundingSphere != nullptr && !boundingSphere->ORV_primitiveSphere::intersect(local, hits, context))
        return false;
    return static_cast<const Op*>(this)->combine(
        [&](const ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l, context); }, hits,
        context);
}

template <class Op>
bool ORV_primitiveCSGSet<Op>::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex,
                                                  QueryContext& context) const {
    const Ray local = localRayFromOrigin(ray, originIndex);
    if (outsideBound(local, originIndex)) return false;
    if (!boundsHitFromOrigin(local, hits, originIndex, context)) return false;
    const Op& self = *static_cast<const Op*>(this);
    if constexpr (Op::ASKS_FROM_ORIGIN) {
        return self.combine(
            [&](const ORV_primitiveBase* p, HitList& l) {
                return operandquery::intersectFromOrigin(p, local, l, originIndex, context);
            },
            hits, context);
    } else {
        return self.combine(
            [&](const ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l, context); }, hits,
            context);
    }
}

template <class Op>
bool ORV_primitiveCSGSet<Op>::intersectEye(const Ray& ray, int x, int y, HitList& hits, QueryContext& context) const {
    // Grid points outside the combination's screen rectangle cannot see it.
    const ScreenRect& r = bound.screenRect;
    if (bound.screenRectValid && (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY)) return false;
    const Ray local = localRayFromOrigin(ray, 0);
    if (outsideBound(local, 0)) return false;
    if (boundingSphere != nullptr && !boundingSphere->ORV_primitiveSphere::intersectEye(local, x, y, hits, context))
        return false;
    const Op& self = *static_cast<const Op*>(this);
    if constexpr (Op::ASKS_FROM_ORIGIN) {
        return self.combine([&](const ORV_primitiveBase* p,
                                HitList& l) { return operandquery::intersectEye(p, local, x, y, l, context); },
                            hits, context);
    } else {
        return self.combine(
            [&](const ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l, context); }, hits,
            context);
    }
}

// Each set operation's file instantiates its entry points; elsewhere they are
// called, not made again.
extern template class ORV_primitiveCSGSet<ORV_primitiveCSGUnion>;
extern template class ORV_primitiveCSGSet<ORV_primitiveCSGInter>;
extern template class ORV_primitiveCSGSet<ORV_primitiveCSGDiff>;
