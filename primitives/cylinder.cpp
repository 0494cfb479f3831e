#include "primitives/cylinder.h"

#include <cmath>

ORV_primitiveCylinder::ORV_primitiveCylinder() {}

void ORV_primitiveCylinder::prepareOrigin(const Vector3& origin, int originIndex) {
    localOrigin[originIndex] = toLocal(origin);
}

bool ORV_primitiveCylinder::chord(const Vector3& start, const Vector3& direction, HitList& hits) {
    const float* mi = inverseOrientation.m;
    // Only the local x and y of the direction take part.
    const float dx = mi[0] * direction.x + mi[1] * direction.y + mi[2] * direction.z;
    const float dy = mi[3] * direction.x + mi[4] * direction.y + mi[5] * direction.z;

    // Squared length of the direction projected across the axis.
    const float a2 = (-dx) * (-dx) + dy * dy;
    // No interval for a ray parallel to the axis, even one inside the cylinder.
    if (a2 == 0.0f) return false;

    // Squared distance between the axis and the ray's line.
    const float cross = start.y * (-dx) + start.x * dy;
    const float h2 = cross * cross / a2;
    // No interval if the line passes outside.
    if (radiusSquared < h2) return false;

    // Closest approach to the axis and half the chord, in ray distance.
    const float len = std::sqrt(a2);
    const float s = std::sqrt(radiusSquared - h2);
    const float tc = -(start.x * dx + start.y * dy) / a2;
    const float half = std::fabs(s / len);
    append(hits, tc - half, tc + half, this, this);
    return true;
}

bool ORV_primitiveCylinder::intersect(const Ray& ray, HitList& hits) {
    return chord(toLocal(ray.origin), ray.direction, hits);
}

bool ORV_primitiveCylinder::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) {
    return chord(localOrigin[originIndex], ray.direction, hits);
}

bool ORV_primitiveCylinder::intersectEye(const Ray& ray, int /*x*/, int /*y*/, HitList& hits) {
    return intersectFromOrigin(ray, hits, 0);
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
