#include "geometry/sphere.h"

#include <algorithm>
#include <cmath>

#include "geometry/cameraview.h"
#include "surface/bumpmap.h"

constexpr double SCREEN_RECT_MARGIN = 1.1;  // projected radius is widened by 10 %
// Screen-rectangle bounds are only compared with grid points (0 .. a few
// thousand), so any bound beyond this magnitude means the same as a larger one.
constexpr float GRID_BOUND_LIMIT = 1073741824.0f;  // 2^30

// Truncates a projected bound to an int, clamped first so that huge and
// infinite projections (a centre almost in the eye's plane, far-off
// coordinates) convert defined. False for NaN, which bounds nothing.
static bool toGridBound(float value, int& bound) {
    if (std::isnan(value)) return false;
    bound = static_cast<int>(std::clamp(value, -GRID_BOUND_LIMIT, GRID_BOUND_LIMIT));
    return true;
}

ORV_primitiveSphere::ORV_primitiveSphere() : ORV_primitiveBase(PrimitiveKind::Sphere) { screenRectValid = false; }

void ORV_primitiveSphere::setRadius(float r) {
    radiusValue = r;
    radiusSquaredValue = r * r;
}

bool ORV_primitiveSphere::worldBall(double centre[3], double& r, std::vector<WorldCut>& /*cuts*/) const {
    // Rays are turned into its frame by inverseOrientation, about its position.
    if (!nearRotation(inverseOrientation, WORLD_BALL_ROTATION) || !(radiusSquaredValue >= 0.0f)) return false;
    centre[0] = position.x;
    centre[1] = position.y;
    centre[2] = position.z;
    r = std::sqrt(static_cast<double>(radiusSquaredValue));
    return true;
}

void ORV_primitiveSphere::prepareOrigin(const Vector3& origin, int originIndex) {
    const Vector3 l = toLocal(origin);
    originC[originIndex] = (l.x * l.x + l.y * l.y + l.z * l.z - radiusSquaredValue) * 4.0f;
    originBx[originIndex] = 2.0f * l.x;
    originBy[originIndex] = 2.0f * l.y;
    originBz[originIndex] = 2.0f * l.z;
}

void ORV_primitiveSphere::prepareFrame(const Vector3& /*eye*/, const Matrix3& /*viewMatrix*/, const CameraView* view) {
    // Without a screen nothing is culled.
    if (view == nullptr) {
        screenRectValid = false;
        return;
    }
    // Centre in camera space.
    const Vector3 p = view->toCamera(position);
    // A centre in the eye's plane has no projection: no culling this frame.
    if (p.z == 0.0f) {
        screenRectValid = false;
        return;
    }
    // Projected radius with margin, and projected centre. A centre behind the
    // eye gives a negative radius, so the rectangle is empty.
    const float rp =
        static_cast<float>(static_cast<double>(radiusValue) * SCREEN_RECT_MARGIN / static_cast<double>(p.z));
    const float invZ = 1.0f / p.z;
    const float px = invZ * p.x;
    const float py = invZ * p.y;
    // A bound that is not a number leaves the sphere unculled this frame.
    screenRectValid =
        toGridBound(view->gridX(px - rp), screenRect.minX) && toGridBound(view->gridX(rp + px), screenRect.maxX) &&
        toGridBound(view->gridY(py - rp), screenRect.minY) && toGridBound(view->gridY(rp + py), screenRect.maxY);
}

void ORV_primitiveSphere::normalOn(SurfaceHit& hit, uint64_t /*path*/, const Vector3& point, Vector3& normal) const {
    // Local unit normal, kept for getColor.
    const Vector3 l = toLocal(point);
    const float invRadius = 1.0f / radiusValue;
    const Vector3 n = {l.x * invRadius, l.y * invRadius, l.z * invRadius};
    hit.local = n;
    ORV_bumpmapBase* bump = material.bumpmap;
    if (bump == nullptr) {
        normal = transform(orientation, n);
        return;
    }
    // Bump lookup with the texture projection (along local z).
    const float u = ((n.x + 1.0f) * 0.5f + material.bumpOffset.u) * material.bumpScale.u;
    const float v = ((n.y + 1.0f) * 0.5f + material.bumpOffset.v) * material.bumpScale.v;
    Vector3 d;
    bump->perturbNormal(u, v, d);
    // Tangent frame around n; the x axis as reference unless n is exactly +x.
    Vector3 r = {1.0f, 0.0f, 0.0f};
    if (n.x == 1.0f && n.y == 0.0f && n.z == 0.0f) r = {0.0f, 0.0f, 1.0f};
    const Vector3 t = {r.y * n.z - r.z * n.y, r.z * n.x - r.x * n.z, r.x * n.y - r.y * n.x};
    const Vector3 b = {t.y * n.z - t.z * n.y, t.z * n.x - t.x * n.z, t.x * n.y - t.y * n.x};
    // Tangent-space (0, -1, 0) maps to n; not renormalised.
    const Vector3 p = {-(d.x * b.x + d.y * n.x + d.z * t.x), -(d.x * b.y + d.y * n.y + d.z * t.y),
                       -(d.x * b.z + d.y * n.z + d.z * t.z)};
    normal = transform(orientation, p);
}

void ORV_primitiveSphere::colorOn(const SurfaceHit& hit, uint64_t /*path*/, ColorRGB& color, float uv[2],
                                  bool& seam) const {
    seam = false;
    if (material.texture == nullptr) {
        color = material.color;
        return;
    }
    // Projected along the local z axis: both hemispheres show the same image.
    const Vector3& n = hit.local;
    const float u = (n.x + 1.0f) * 0.5f;
    const float v = (n.y + 1.0f) * 0.5f;
    uv[0] = u;
    uv[1] = v;
    color = material.textureColor(u, v);
}
