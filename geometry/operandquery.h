// How a combination asks its operands: the engine's own leaves and
// combinations are called as their own (final) class, so the leaves' queries
// inline; anything else goes through the virtual table. Kinds are fixed at
// construction, so the answer is the one the virtual call would give.
#pragma once

#include "geometry/csgdiff.h"
#include "geometry/csginter.h"
#include "geometry/csgunion.h"
#include "geometry/cylinder.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"

namespace operandquery {

// ask(p as its own class).
template <class Ask>
inline bool asKind(const ORV_primitiveBase* p, const Ask& ask) {
    switch (p->kind()) {
        case PrimitiveKind::Sphere:
            return ask(*static_cast<const ORV_primitiveSphere*>(p));
        case PrimitiveKind::Plane:
            return ask(*static_cast<const ORV_primitivePlane*>(p));
        case PrimitiveKind::Cylinder:
            return ask(*static_cast<const ORV_primitiveCylinder*>(p));
        case PrimitiveKind::Union:
            return ask(*static_cast<const ORV_primitiveCSGUnion*>(p));
        case PrimitiveKind::Intersection:
            return ask(*static_cast<const ORV_primitiveCSGInter*>(p));
        case PrimitiveKind::Difference:
            return ask(*static_cast<const ORV_primitiveCSGDiff*>(p));
        default:
            return ask(*p);
    }
}

inline bool intersect(const ORV_primitiveBase* p, const Ray& ray, HitList& hits, QueryContext& context) {
    return asKind(p, [&](auto& operand) { return operand.intersect(ray, hits, context); });
}

inline bool intersectFromOrigin(const ORV_primitiveBase* p, const Ray& ray, HitList& hits, int originIndex,
                                QueryContext& context) {
    return asKind(p, [&](auto& operand) { return operand.intersectFromOrigin(ray, hits, originIndex, context); });
}

inline bool intersectEye(const ORV_primitiveBase* p, const Ray& ray, int x, int y, HitList& hits,
                         QueryContext& context) {
    return asKind(p, [&](auto& operand) { return operand.intersectEye(ray, x, y, hits, context); });
}

}  // namespace operandquery
