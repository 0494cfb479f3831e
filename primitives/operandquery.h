// How a combination asks its operands: the engine's own leaves and
// combinations are called by their class (leaves inlined), anything else
// through the virtual table. Kinds are fixed at construction, so the answer is
// the one the virtual call would give.
#pragma once

#include "primitives/csgdiff.h"
#include "primitives/csginter.h"
#include "primitives/csgunion.h"
#include "primitives/cylinder.h"
#include "primitives/plane.h"
#include "primitives/sphere.h"

namespace operandquery {

// Calls p's own general query: each arm casts p to the class that p->kind names and calls that
// class's function by qualified name, which skips the virtual table. Leaves append their interval
// to hits and return false when they add none, as a cylinder does for a ray parallel to its axis.
inline bool intersect(ORV_primitiveBase* p, const Ray& ray, HitList& hits) {
    // The cast is only sound while kind matches p's class. A subclass that overrides these queries
    // must not carry its base's kind, or its override is bypassed.
    switch (p->kind) {
        case PrimitiveKind::Sphere:
            return static_cast<ORV_primitiveSphere*>(p)->ORV_primitiveSphere::intersect(ray, hits);
        case PrimitiveKind::Plane:
            return static_cast<ORV_primitivePlane*>(p)->ORV_primitivePlane::intersect(ray, hits);
        case PrimitiveKind::Cylinder:
            return static_cast<ORV_primitiveCylinder*>(p)->ORV_primitiveCylinder::intersect(ray, hits);
        // Combination arms are direct calls too; the combination then asks its own operands.
        case PrimitiveKind::Union:
            return static_cast<ORV_primitiveCSGUnion*>(p)->ORV_primitiveCSGUnion::intersect(ray, hits);
        case PrimitiveKind::Intersection:
            return static_cast<ORV_primitiveCSGInter*>(p)->ORV_primitiveCSGInter::intersect(ray, hits);
        case PrimitiveKind::Difference:
            return static_cast<ORV_primitiveCSGDiff*>(p)->ORV_primitiveCSGDiff::intersect(ray, hits);
        // Kinds without an arm take the virtual call, so a primitive outside these six needs no
        // change here.
        default:
            return p->intersect(ray, hits);
    }
}

// originIndex picks a slot filled by the operand's prepareOrigin for this origin and must lie in
// 0..kMaxOrigins-1. Leaves read their cached local origin terms from that slot instead of
// transforming ray.origin.
inline bool intersectFromOrigin(ORV_primitiveBase* p, const Ray& ray, HitList& hits, int originIndex) {
    switch (p->kind) {
        case PrimitiveKind::Sphere:
            return static_cast<ORV_primitiveSphere*>(p)->ORV_primitiveSphere::intersectFromOrigin(ray, hits,
                                                                                                  originIndex);
        case PrimitiveKind::Plane:
            return static_cast<ORV_primitivePlane*>(p)->ORV_primitivePlane::intersectFromOrigin(ray, hits, originIndex);
        case PrimitiveKind::Cylinder:
            return static_cast<ORV_primitiveCylinder*>(p)->ORV_primitiveCylinder::intersectFromOrigin(ray, hits,
                                                                                                      originIndex);
        case PrimitiveKind::Union:
            return static_cast<ORV_primitiveCSGUnion*>(p)->ORV_primitiveCSGUnion::intersectFromOrigin(ray, hits,
                                                                                                      originIndex);
        case PrimitiveKind::Intersection:
            return static_cast<ORV_primitiveCSGInter*>(p)->ORV_primitiveCSGInter::intersectFromOrigin(ray, hits,
                                                                                                      originIndex);
        case PrimitiveKind::Difference:
            return static_cast<ORV_primitiveCSGDiff*>(p)->ORV_primitiveCSGDiff::intersectFromOrigin(ray, hits,
                                                                                                    originIndex);
        default:
            return p->intersectFromOrigin(ray, hits, originIndex);
    }
}

// x and y are the eye ray's grid point. Of the leaves only the sphere reads them, rejecting the
// ray outside its valid screen rectangle; plane and cylinder answer as origin slot 0.
inline bool intersectEye(ORV_primitiveBase* p, const Ray& ray, int x, int y, HitList& hits) {
    switch (p->kind) {
        case PrimitiveKind::Sphere:
            return static_cast<ORV_primitiveSphere*>(p)->ORV_primitiveSphere::intersectEye(ray, x, y, hits);
        case PrimitiveKind::Plane:
            return static_cast<ORV_primitivePlane*>(p)->ORV_primitivePlane::intersectEye(ray, x, y, hits);
        case PrimitiveKind::Cylinder:
            return static_cast<ORV_primitiveCylinder*>(p)->ORV_primitiveCylinder::intersectEye(ray, x, y, hits);
        case PrimitiveKind::Union:
            return static_cast<ORV_primitiveCSGUnion*>(p)->ORV_primitiveCSGUnion::intersectEye(ray, x, y, hits);
        case PrimitiveKind::Intersection:
            return static_cast<ORV_primitiveCSGInter*>(p)->ORV_primitiveCSGInter::intersectEye(ray, x, y, hits);
        case PrimitiveKind::Difference:
            return static_cast<ORV_primitiveCSGDiff*>(p)->ORV_primitiveCSGDiff::intersectEye(ray, x, y, hits);
        default:
            return p->intersectEye(ray, x, y, hits);
    }
}

}  // namespace operandquery
