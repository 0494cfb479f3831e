/*
 * Out-of-line parts of the half-space. They derive the world normal from the orientation, cache
 * each origin's local position and depth for the inlined crossings, and answer normal and colour
 * from the local crossing stored in the hit's surface record. A per-frame flag decides whether
 * crossings prefetch bump-map data.
 */
#include "geometry/plane.h"

#include "surface/bumpmap.h"

ORV_primitivePlane::ORV_primitivePlane() : ORV_primitiveBase(PrimitiveKind::Plane) {}

void ORV_primitivePlane::updateGeometry() {
    const float* m = orientation.m;
    // The matrix is row-major, as crossingSpan's use of mi[3..5] for local y shows. So m[1], m[4]
    // and m[7] form the middle column, and negating them gives orientation × (0, -1, 0).
    worldNormal = {-m[1], -m[4], -m[7]};
}

void ORV_primitivePlane::prepareOrigin(const Vector3& origin, int originIndex) {
    const Vector3 local = toLocal(origin);
    localOrigin[originIndex] = local;
    // The depth is the distance along local y from the origin to the surface. For example, local y
    // = -2 with local dy = 1 gives t = 2 in crossingSpan.
    originDepth[originIndex] = 0.0f - local.y;
}

void ORV_primitivePlane::normalOn(SurfaceHit& hit, uint64_t /*path*/, const Vector3& /*point*/, Vector3& normal) const {
    if (material.bumpmap == nullptr) {
        normal = worldNormal;
        return;
    }
    // Bump map at the crossing's local x/z; its answer is already a local normal.
    const float hx = hit.record.local[0], hz = hit.record.local[1];
    const float u = (hx + material.bumpOffset.u) * material.bumpScale.u;
    const float v = (hz + material.bumpOffset.v) * material.bumpScale.v;
    Vector3 local;
    material.bumpmap->perturbNormal(u, v, local);
    normal = transform(orientation, local);
}

void ORV_primitivePlane::prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const CameraView* view) {
    ORV_primitiveBase::prepareFrame(eye, viewMatrix, view);
    // The flag is refreshed every frame, and it is false whenever there is no bump map. This
    // matters because prefetchBump dereferences the bump map without a check.
    prefetchBumpMap = material.bumpmap != nullptr;
}

void ORV_primitivePlane::prefetchBump(float x, float z) const {
    material.bumpmap->prefetch((x + material.bumpOffset.u) * material.bumpScale.u,
                               (z + material.bumpOffset.v) * material.bumpScale.v);
}

void ORV_primitivePlane::colorOn(const SurfaceHit& hit, uint64_t /*path*/, ColorRGB& color, float uv[2],
                                 bool& seam) const {
    // A plane never reports a seam, and its texture coordinates are the raw local x and z.
    seam = false;
    uv[0] = hit.record.local[0];
    uv[1] = hit.record.local[1];
    color = material.textureColor(uv[0], uv[1]);
}
