/*
 * Caches origins in the cylinder's local frame and shades its surface: the normal is the local
 * point's radial part over the radius, turned by orientation, and the texture reads local x and z.
 */
#include "geometry/cylinder.h"

#include <cmath>

ORV_primitiveCylinder::ORV_primitiveCylinder() : ORV_primitiveBase(PrimitiveKind::Cylinder) {}

void ORV_primitiveCylinder::prepareOrigin(const Vector3& origin, int originIndex) {
    localOrigin[originIndex] = toLocal(origin);
}

void ORV_primitiveCylinder::normalOn(SurfaceHit& hit, uint64_t /*path*/, const Vector3& point, Vector3& normal) const {
    const Vector3 local = toLocal(point);
    hit.local = local;
    // Radial direction; the point is taken to lie on the surface.
    const float inverseRadius = 1.0f / radiusValue;
    // Off the surface the normal is not of unit length: local (2, 0) with radius 1 gives (2, 0, 0)
    // before turning.
    normal = transform(orientation, {local.x * inverseRadius, local.y * inverseRadius, 0.0f});
}

void ORV_primitiveCylinder::colorOn(const SurfaceHit& hit, uint64_t /*path*/, ColorRGB& color, float uv[2],
                                    bool& seam) const {
    seam = false;
    uv[0] = hit.local.x;
    uv[1] = hit.local.z;
    color = material.textureColor(uv[0], uv[1]);
}
