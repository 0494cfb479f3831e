// Helpers shared by the tests of the scenes "Executive Toy", "Divevaz
// Odazodi" and "Cliche": matrix comparison, world-ray probes of registered
// solids, and a check of where the camera of a frame looks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "core_test_support.h"
#include "primitives/primitive.h"
#include "raytracer/scene.h"
#include "raytracer/vecmath.h"

namespace scenesb {

constexpr float MATRIX_TOLERANCE = 1e-5f;

inline void expectMatrixNear(const Matrix3& actual, const Matrix3& expected, const char* what) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], MATRIX_TOLERANCE) << what << " element " << i;
}

inline Matrix3 matrixProduct(const Matrix3& a, const Matrix3& b) {
    Matrix3 r = a;
    multiply(r, b);
    return r;
}

inline Matrix3 identity() {
    Matrix3 m;
    setIdentity(m);
    return m;
}

// Nearest visible distance of a world ray on a solid (its general query), or
// a negative value when the solid does not show along the ray. The surface
// hit is reported through `surface`.
inline float probe(ORV_primitiveBase* solid, Vector3 origin, Vector3 direction, ORV_primitiveBase** surface = nullptr) {
    Ray ray;
    ray.origin = origin;
    ray.direction = normalize(direction);
    HitList hits;
    reset(hits);
    if (!solid->intersect(ray, hits)) return -1.0f;
    float t = 0.0f;
    ORV_primitiveBase* hit = nullptr;
    if (!firstPositiveHit(hits, t, hit)) return -1.0f;
    if (surface != nullptr) *surface = hit;
    return t;
}

// Where a world point appears for the scene's current camera: x and y on the
// view plane at distance 1 (the screen spans |x| <= 0.5, |y| <= 0.4 with the
// show's view scale 0.8) and the depth along the view axis.
struct ViewPoint {
    float x, y, depth;
};

inline ViewPoint viewOf(ORV_scene& scene, const Vector3& point) {
    Quaternion q;
    scene.camera.getRotation(q);
    Matrix3 m;
    toMatrix(q, m);
    Vector3 eye;
    scene.camera.getEyePosition(eye);
    const Vector3 d = {point.x - eye.x, point.y - eye.y, point.z - eye.z};
    // The camera-to-world matrix is a rotation: its transpose brings world
    // directions into camera space.
    const float cx = m.m[0] * d.x + m.m[3] * d.y + m.m[6] * d.z;
    const float cy = m.m[1] * d.x + m.m[4] * d.y + m.m[7] * d.z;
    const float cz = m.m[2] * d.x + m.m[5] * d.y + m.m[8] * d.z;
    return {cx / cz, cy / cz, cz};
}

inline float distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Camera-space up vector of the current camera in world space (screen up is -y).
inline Vector3 cameraUp(ORV_scene& scene) {
    Quaternion q;
    scene.camera.getRotation(q);
    Matrix3 m;
    toMatrix(q, m);
    return {-m.m[1], -m.m[4], -m.m[7]};
}

}  // namespace scenesb

namespace scenesb {

// Renders one frame of the scene at scene time t into its recording viewport,
// as the run loop does (fresh grid stamps first).
inline void renderAt(ORV_scene& scene, coretest::RecordingViewport& viewport, int t) {
    viewport.resetStamps();
    scene.renderFrame(t);
}

// Mean channel values of a row range of the recorded picture.
inline ColorRGB meanOfRows(const coretest::RecordingViewport& viewport, int firstRow, int lastRow) {
    double r = 0.0, g = 0.0, b = 0.0;
    int n = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 0; x < viewport.width; ++x) {
            const uint32_t p = viewport.pixel(x, y);
            r += coretest::red(p);
            g += coretest::green(p);
            b += coretest::blue(p);
            ++n;
        }
    }
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
}

}  // namespace scenesb
