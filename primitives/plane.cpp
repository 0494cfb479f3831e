#include "primitives/plane.h"

#include "surface/bumpmap.h"

ORV_primitivePlane::ORV_primitivePlane() {}

void ORV_primitivePlane::updateGeometry() {
    const float* m = orientation.m;
    worldNormal = {-m[1], -m[4], -m[7]};
}

void ORV_primitivePlane::prepareOrigin(const Vector3& origin, int originIndex) {
    const Vector3 local = toLocal(origin);
    localOrigin[originIndex] = local;
    originDepth[originIndex] = 0.0f - local.y;
}

bool ORV_primitivePlane::crossing(const Vector3& localStart, float depth, const Vector3& direction, HitList& hits) {
    const float* mi = inverseOrientation.m;
    // Local direction, y first: it decides whether there is a crossing at all.
    const float dy = mi[3] * direction.x + mi[4] * direction.y + mi[5] * direction.z;
    // No crossing if the ray is parallel to the plane.
    if (dy == 0.0f) return false;
    const float dx = mi[0] * direction.x + mi[1] * direction.y + mi[2] * direction.z;
    const float dz = mi[6] * direction.x + mi[7] * direction.y + mi[8] * direction.z;

    // Crossing distance and point, whatever the sign of t.
    const float t = depth / dy;
    storeLastHit(t * dx + localStart.x, t * dz + localStart.z);

    // Leaving the solid: inside since before the origin; entering: inside for good.
    if (dy < 0.0f)
        append(hits, HIT_NEAR, t, this, this);
    else
        append(hits, t, HIT_FAR, this, this);
    return true;
}

bool ORV_primitivePlane::intersect(const Ray& ray, HitList& hits) {
    const Vector3 local = toLocal(ray.origin);
    return crossing(local, 0.0f - local.y, ray.direction, hits);
}

bool ORV_primitivePlane::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) {
    return crossing(localOrigin[originIndex], originDepth[originIndex], ray.direction, hits);
}

bool ORV_primitivePlane::intersectEye(const Ray& ray, int /*x*/, int /*y*/, HitList& hits) {
    return intersectFromOrigin(ray, hits, 0);
}

void ORV_primitivePlane::getNormal(const Vector3& /*point*/, Vector3& normal) {
    if (material.bumpmap == nullptr) {
        normal = worldNormal;
        return;
    }
    // Bump map at the crossing's local x/z; its answer is already a local normal.
    float hx, hz;
    loadLastHit(hx, hz);
    const float u = (hx + material.bumpOffset.u) * material.bumpScale.u;
    const float v = (hz + material.bumpOffset.v) * material.bumpScale.v;
    Vector3 local;
    material.bumpmap->perturbNormal(u, v, local);
    normal = transform(orientation, local);
}

void ORV_primitivePlane::getColor(ColorRGB& color, float uv[2], bool& seam) {
    seam = false;
    loadLastHit(uv[0], uv[1]);
    color = material.textureColor(uv[0], uv[1]);
}
