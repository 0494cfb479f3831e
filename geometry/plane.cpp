#include "geometry/plane.h"

#include "surface/bumpmap.h"

ORV_primitivePlane::ORV_primitivePlane() { kind = PrimitiveKind::Plane; }

void ORV_primitivePlane::updateGeometry() {
    const float* m = orientation.m;
    worldNormal = {-m[1], -m[4], -m[7]};
}

void ORV_primitivePlane::prepareOrigin(const Vector3& origin, int originIndex) {
    const Vector3 local = toLocal(origin);
    localOrigin[originIndex] = local;
    originDepth[originIndex] = 0.0f - local.y;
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

void ORV_primitivePlane::prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const ORV_viewportBase* viewport) {
    ORV_primitiveBase::prepareFrame(eye, viewMatrix, viewport);
    prefetchBumpMap = material.bumpmap != nullptr;
}

void ORV_primitivePlane::prefetchBump(float x, float z) const {
    material.bumpmap->prefetch((x + material.bumpOffset.u) * material.bumpScale.u,
                               (z + material.bumpOffset.v) * material.bumpScale.v);
}

void ORV_primitivePlane::getColor(ColorRGB& color, float uv[2], bool& seam) {
    seam = false;
    loadLastHit(uv[0], uv[1]);
    color = material.textureColor(uv[0], uv[1]);
}
