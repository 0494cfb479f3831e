// Sphere around `position`. Caches the origin terms of the ray/sphere
// quadratic per origin slot and bounds its outline on the screen each frame,
// so eye rays outside that rectangle are rejected without arithmetic.
#pragma once

#include <cmath>

#include "geometry/primitive.h"

// Integer grid-point rectangle, inclusive bounds.
struct ScreenRect {
    int minX, minY, maxX, maxY;
};

class ORV_primitiveSphere final : public ORV_primitiveBase {
public:
    ORV_primitiveSphere();

    // radius = r, radiusSquared = r * r.
    void setRadius(float r);
    float radius() const { return radiusValue; }
    float radiusSquared() const { return radiusSquaredValue; }

    // The queries are defined here so that combinations can inline them.
    bool intersect(const Ray& ray, HitList& hits, QueryContext& context) const override {
        context.counts().sphere++;
        return rootsAlong(ray, hits);
    }
    // The query without counting it (bounding spheres count as bounds).
    bool rootsAlong(const Ray& ray, HitList& hits) const {
        float t1, t2;
        if (!spanAlong(ray, t1, t2)) return false;
        append(hits, t1, t2, this, this);
        return true;
    }
    // The interval of the general query, without a list: false when the
    // ray's line misses the sphere.
    bool spanAlong(const Ray& ray, float& t1, float& t2) const {
        const Vector3 l = toLocal(ray.origin);
        const Vector3 d = transform(inverseOrientation, ray.direction);
        const float b = (d.z * l.z + d.y * l.y + d.x * l.x) * 2.0f;
        const float disc = b * b - (l.x * l.x + l.y * l.y + l.z * l.z - radiusSquaredValue) * 4.0f;
        return roots(b, disc, t1, t2);
    }
    // Texture projected along the local z axis: u, v = (n.x + 1) / 2, (n.y + 1) / 2
    // of the local normal getNormal left in hit.local.
    void colorOn(const SurfaceHit& hit, uint64_t path, ColorRGB& color, float uv[2], bool& seam) const override;
    // Local unit normal into hit.local for getColor; optional bump-map perturbation.
    void normalOn(SurfaceHit& hit, uint64_t path, const Vector3& point, Vector3& normal) const override;
    // Its own ball, when its frame keeps lengths.
    bool worldBall(double centre[3], double& radius, std::vector<WorldCut>& cuts) const override;
    // Computes the screen rectangle of this frame.
    void prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const CameraView* view) override;
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex, QueryContext& context) const override {
        context.counts().sphere++;
        return rootsFromOrigin(ray, hits, originIndex);
    }
    bool rootsFromOrigin(const Ray& ray, HitList& hits, int originIndex) const {
        float t1, t2;
        if (!spanFromOrigin(ray, originIndex, t1, t2)) return false;
        append(hits, t1, t2, this, this);
        return true;
    }
    // The interval from a cached origin, without a list.
    bool spanFromOrigin(const Ray& ray, int originIndex, float& t1, float& t2) const {
        const Vector3 d = transform(inverseOrientation, ray.direction);
        const float b = d.x * originBx[originIndex] + d.y * originBy[originIndex] + d.z * originBz[originIndex];
        const float disc = b * b - originC[originIndex];
        return roots(b, disc, t1, t2);
    }
    // Culled by the screen rectangle when it is valid, else as origin slot 0.
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits, QueryContext& context) const override {
        // Grid points outside the sphere's screen rectangle cannot see it.
        if (screenRectValid &&
            (x < screenRect.minX || x > screenRect.maxX || y < screenRect.minY || y > screenRect.maxY))
            return false;
        return ORV_primitiveSphere::intersectFromOrigin(ray, hits, 0, context);
    }
    // True when the grid point lies in the screen rectangle (or there is none).
    bool onScreen(int x, int y) const {
        return !screenRectValid ||
               !(x < screenRect.minX || x > screenRect.maxX || y < screenRect.minY || y > screenRect.maxY);
    }

    float originBx[kMaxOrigins];   // 2 * local origin x, per origin slot
    float originBy[kMaxOrigins];   // 2 * local origin y
    float originBz[kMaxOrigins];   // 2 * local origin z
    float originC[kMaxOrigins];    // 4 * (|local origin|^2 - radiusSquared)
    ScreenRect screenRect;         // grid points that can see the sphere this frame
    bool screenRectValid = false;  // screenRect holds for the current frame

private:
    // Set together by setRadius.
    float radiusValue = 0.0f;
    float radiusSquaredValue = 0.0f;

    // Solves t^2 + b t + k = 0 (disc = b^2 - 4k): the interval between its
    // roots, also behind the origin; false without a real root.
    static bool roots(float b, float disc, float& t1, float& t2) {
        // No real root: the ray's line misses the sphere.
        if (disc < 0.0f) return false;
        if (disc > 0.0f) {
            const float s = std::sqrt(disc);
            t1 = (-b - s) * 0.5f;
            t2 = (s - b) * 0.5f;
            if (t1 > t2) {
                const float swap = t1;
                t1 = t2;
                t2 = swap;
            }
        } else {
            // Tangent: entry and exit coincide.
            t1 = t2 = -b * 0.5f;
        }
        return true;
    }
};
