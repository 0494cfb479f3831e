// Solid half-space: in its local frame the surface is y = 0, the solid is
// y >= 0 and the outward normal is (0, -1, 0). A ray reports the whole half-line
// that lies inside, so planes can cut and bound other solids in CSG trees.
#pragma once

#include "geometry/primitive.h"

class ORV_primitivePlane final : public ORV_primitiveBase {
public:
    // worldNormal starts as (0, -1, 0), the identity orientation's normal.
    ORV_primitivePlane();

    // worldNormal = orientation * (0, -1, 0).
    void updateGeometry() override;
    // Appends (HIT_NEAR, t) for a ray leaving the solid, (t, HIT_FAR) for one
    // entering it; false for a ray parallel to the plane. Records the crossing
    // in hits.surface. The queries are defined here so that combinations can
    // inline them.
    bool intersect(const Ray& ray, HitList& hits, QueryContext& context) const override {
        context.counts().plane++;
        const Vector3 local = toLocal(ray.origin);
        return crossing(local, 0.0f - local.y, ray.direction, hits, true);
    }
    // uv = local (x, z) of the hit's crossing; texture in world units.
    void colorOn(const SurfaceHit& hit, uint64_t path, ColorRGB& color, float uv[2], bool& seam) const override;
    // The point is not read: answers for the hit's crossing (bump map optional).
    void normalOn(SurfaceHit& hit, uint64_t path, const Vector3& point, Vector3& normal) const override;
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex, QueryContext& context) const override {
        context.counts().plane++;
        return crossing(localOrigin[originIndex], originDepth[originIndex], ray.direction, hits, false);
    }
    // As origin slot 0; no screen culling.
    bool intersectEye(const Ray& ray, int /*x*/, int /*y*/, HitList& hits, QueryContext& context) const override {
        context.counts().plane++;
        return crossing(localOrigin[0], originDepth[0], ray.direction, hits, true);
    }

    void prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const CameraView* view) override;

    Vector3 worldNormal = {0.0f, -1.0f, 0.0f};  // outward normal in world space
    // Set each frame for a plane with a bump map (next to the eye's origin
    // slot, which eye rays read anyway): crossings start loading its data.
    bool prefetchBumpMap = false;
    Vector3 localOrigin[kMaxOrigins];  // origin slots in the local frame
    float originDepth[kMaxOrigins];    // -localOrigin[i].y

private:
    // Asks the bump map to start loading what getNormal reads at local (x, z);
    // out of line, so the inlined crossings stay small.
    void prefetchBump(float x, float z) const;
    // Shared crossing: local origin, depth = -local origin y. With shading
    // ahead (eye and secondary rays), a crossing in front of the origin starts
    // loading the bump map's data for getNormal while the other objects are
    // still being intersected.
    bool crossing(const Vector3& localStart, float depth, const Vector3& direction, HitList& hits,
                  bool withPrefetch) const {
        float t0, t1, hx, hz;
        if (!crossingSpan(localStart, depth, direction, t0, t1, hx, hz)) return false;
        hits.surface.local[0] = hx;
        hits.surface.local[1] = hz;
        const float t = t0 == HIT_NEAR ? t1 : t0;
        if (withPrefetch && prefetchBumpMap && t > 0.0f) prefetchBump(hx, hz);
        append(hits, t0, t1, this, this);
        return true;
    }

public:
    // The crossing's interval, without a list: (HIT_NEAR, t) for a ray
    // leaving the solid, (t, HIT_FAR) for one entering it, and the local x
    // and z of the crossing.
    bool crossingSpan(const Vector3& localStart, float depth, const Vector3& direction, float& t0, float& t1, float& hx,
                      float& hz) const {
        const float* mi = inverseOrientation.m;
        // Local direction, y first: it decides whether there is a crossing at all.
        const float dy = mi[3] * direction.x + mi[4] * direction.y + mi[5] * direction.z;
        // No crossing if the ray is parallel to the plane.
        if (dy == 0.0f) return false;
        const float dx = mi[0] * direction.x + mi[1] * direction.y + mi[2] * direction.z;
        const float dz = mi[6] * direction.x + mi[7] * direction.y + mi[8] * direction.z;

        // Crossing distance and point, whatever the sign of t.
        const float t = depth / dy;
        hx = t * dx + localStart.x;
        hz = t * dz + localStart.z;

        // Leaving the solid: inside since before the origin; entering: inside for good.
        if (dy < 0.0f) {
            t0 = HIT_NEAR;
            t1 = t;
        } else {
            t0 = t;
            t1 = HIT_FAR;
        }
        return true;
    }
};
