#include "geometry/cylinder.h"

#include <cmath>

ORV_primitiveCylinder::ORV_primitiveCylinder() { kind = PrimitiveKind::Cylinder; }

void ORV_primitiveCylinder::prepareOrigin(const Vector3& origin, int originIndex) {
    localOrigin[originIndex] = toLocal(origin);
}

void ORV_primitiveCylinder::getNormal(const Vector3& point, Vector3& normal) {
    const Vector3 local = toLocal(point);
    storeLastHit(local.x, local.z);
    // Radial direction; the point is taken to lie on the surface.
    const float inverseRadius = 1.0f / radius;
    normal = transform(orientation, {local.x * inverseRadius, local.y * inverseRadius, 0.0f});
}

void ORV_primitiveCylinder::getColor(ColorRGB& color, float uv[2], bool& seam) {
    seam = false;
    loadLastHit(uv[0], uv[1]);
    color = material.textureColor(uv[0], uv[1]);
}
