// Infinite solid circular cylinder around the local z axis. It has no caps:
// finite cylinders, tubes and rings are cut from it with planes in CSG trees.
#pragma once

#include <cmath>

#include "geometry/primitive.h"

class ORV_primitiveCylinder final : public ORV_primitiveBase {
public:
    ORV_primitiveCylinder();
    // radius = r, radiusSquared = r * r.
    void setRadius(float r) {
        radiusValue = r;
        radiusSquaredValue = r * r;
    }
    float radius() const { return radiusValue; }
    float radiusSquared() const { return radiusSquaredValue; }

    // Appends the chord interval; false for a ray parallel to the axis or
    // passing outside.
    // The queries are defined here so that combinations can inline them.
    bool intersect(const Ray& ray, HitList& hits, QueryContext& context) const override {
        context.counts().cylinder++;
        return chord(toLocal(ray.origin), ray.direction, hits);
    }
    // uv = local (x, z) of the point getNormal left in hit.local; texture in world units.
    void colorOn(const SurfaceHit& hit, uint64_t path, ColorRGB& color, float uv[2], bool& seam) const override;
    // Radial normal (not renormalised); leaves the local point in hit.local for getColor.
    void normalOn(SurfaceHit& hit, uint64_t path, const Vector3& point, Vector3& normal) const override;
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex, QueryContext& context) const override {
        context.counts().cylinder++;
        return chord(localOrigin[originIndex], ray.direction, hits);
    }
    // As origin slot 0; no screen culling.
    bool intersectEye(const Ray& ray, int /*x*/, int /*y*/, HitList& hits, QueryContext& context) const override {
        return ORV_primitiveCylinder::intersectFromOrigin(ray, hits, 0, context);
    }

    Vector3 localOrigin[kMaxOrigins];  // origin slots in the local frame

private:
    // Set together by setRadius.
    float radiusValue = 1.0f;
    float radiusSquaredValue = 1.0f;

    // Shared ray/cylinder test for a ray starting at the local point start.
    bool chord(const Vector3& start, const Vector3& direction, HitList& hits) const {
        float t1, t2;
        if (!chordSpan(start, direction, t1, t2)) return false;
        append(hits, t1, t2, this, this);
        return true;
    }

public:
    // The chord's interval for a ray starting at the local point start, without a list.
    bool chordSpan(const Vector3& start, const Vector3& direction, float& t1, float& t2) const {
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
        if (radiusSquaredValue < h2) return false;

        // Closest approach to the axis and half the chord, in ray distance.
        const float len = std::sqrt(a2);
        const float s = std::sqrt(radiusSquaredValue - h2);
        const float tc = -(start.x * dx + start.y * dy) / a2;
        const float half = std::fabs(s / len);
        t1 = tc - half;
        t2 = tc + half;
        return true;
    }
};
