// Sphere around `position`. Caches the origin terms of the ray/sphere
// quadratic per origin slot and bounds its outline on the screen each frame,
// so eye rays outside that rectangle are rejected without arithmetic.
#pragma once

#include "primitives/primitive.h"

// Integer grid-point rectangle, inclusive bounds.
struct ScreenRect {
    int minX, minY, maxX, maxY;
};

class ORV_primitiveSphere : public ORV_primitiveBase {
public:
    ORV_primitiveSphere();

    void setRadius(float r);

    bool intersect(const Ray& ray, HitList& hits) override;
    // Texture projected along the local z axis: u, v = (n.x + 1) / 2, (n.y + 1) / 2.
    void getColor(ColorRGB& color, float uv[2], bool& seam) override;
    // Local normal kept for getColor; optional bump-map perturbation.
    void getNormal(const Vector3& point, Vector3& normal) override;
    // Computes the screen rectangle of this frame.
    void prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const ORV_viewportBase* viewport) override;
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    // Culled by the screen rectangle when it is valid, else as origin slot 0.
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;

    float originBx[kMaxOrigins];   // 2 * local origin x, per origin slot
    float originBy[kMaxOrigins];   // 2 * local origin y
    float originBz[kMaxOrigins];   // 2 * local origin z
    float originC[kMaxOrigins];    // 4 * (|local origin|^2 - radiusSquared)
    ScreenRect screenRect;         // grid points that can see the sphere this frame
    bool screenRectValid = false;  // screenRect holds for the current frame
    float radius;
    float radiusSquared;
    Vector3 lastLocalNormal;  // local unit normal of the last getNormal

private:
    // The calling thread's last local normal: the field on the serial thread,
    // the lane's scratch on a pool thread.
    Vector3& lastNormal() {
        TraceScratch* s = laneScratch();
        return s != nullptr ? s->local : lastLocalNormal;
    }
    // Solves t^2 + b t + k = 0 (disc = b^2 - 4k) and appends the interval.
    bool appendRoots(float b, float disc, HitList& hits);
};
