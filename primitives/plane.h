// Solid half-space: in its local frame the surface is y = 0, the solid is
// y >= 0 and the outward normal is (0, -1, 0). A ray reports the whole half-line
// that lies inside, so planes can cut and bound other solids in CSG trees.
#pragma once

#include "primitives/primitive.h"

class ORV_primitivePlane : public ORV_primitiveBase {
public:
    // worldNormal starts as (0, -1, 0), the identity orientation's normal.
    ORV_primitivePlane();

    // worldNormal = orientation * (0, -1, 0).
    void updateGeometry() override;
    // Appends (HIT_NEAR, t) for a ray leaving the solid, (t, HIT_FAR) for one
    // entering it; false for a ray parallel to the plane. Records the crossing.
    bool intersect(const Ray& ray, HitList& hits) override;
    // uv = local (x, z) of the last crossing; texture in world units.
    void getColor(ColorRGB& color, float uv[2], bool& seam) override;
    // The point is not read: answers for the last crossing (bump map optional).
    void getNormal(const Vector3& point, Vector3& normal) override;
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    // As origin slot 0; no screen culling.
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;

    Vector3 worldNormal = {0.0f, -1.0f, 0.0f};  // outward normal in world space
    Vector3 localOrigin[kMaxOrigins];           // origin slots in the local frame
    float lastLocalHit[2] = {0.0f, 0.0f};       // local x, z of the last crossing
    float originDepth[kMaxOrigins];             // -localOrigin[i].y

private:
    // The calling thread's last local hit (x, z): the fields on the serial
    // thread, the lane's scratch on a pool thread.
    void storeLastHit(float x, float z) {
        if (TraceScratch* s = laneScratch()) {
            s->local.x = x;
            s->local.z = z;
            return;
        }
        lastLocalHit[0] = x;
        lastLocalHit[1] = z;
    }
    void loadLastHit(float& x, float& z) const {
        if (const TraceScratch* s = laneScratch()) {
            x = s->local.x;
            z = s->local.z;
            return;
        }
        x = lastLocalHit[0];
        z = lastLocalHit[1];
    }
    // Shared crossing: local origin, depth = -local origin y.
    bool crossing(const Vector3& localStart, float depth, const Vector3& direction, HitList& hits);
};
