// Infinite solid circular cylinder around the local z axis. It has no caps:
// finite cylinders, tubes and rings are cut from it with planes in CSG trees.
#pragma once

#include "primitives/primitive.h"

class ORV_primitiveCylinder : public ORV_primitiveBase {
public:
    ORV_primitiveCylinder();

    // Appends the chord interval; false for a ray parallel to the axis or
    // passing outside.
    bool intersect(const Ray& ray, HitList& hits) override;
    // uv = local (x, z) of the last getNormal point; texture in world units.
    void getColor(ColorRGB& color, float uv[2], bool& seam) override;
    // Radial normal (not renormalised); records the point for getColor.
    void getNormal(const Vector3& point, Vector3& normal) override;
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    // As origin slot 0; no screen culling.
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;

    float radius = 1.0f;                   // creators write both radius fields
    float radiusSquared = 1.0f;            // radius * radius
    float lastLocalHit[2] = {0.0f, 0.0f};  // local x, z of the last getNormal point
    Vector3 localOrigin[kMaxOrigins];      // origin slots in the local frame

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
    // Shared ray/cylinder test for a ray starting at the local point start.
    bool chord(const Vector3& start, const Vector3& direction, HitList& hits);
};
