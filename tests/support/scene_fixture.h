// The fixture of the scene tests and the checks they share: a recording
// viewport with its renderer and empty key tables around each test, the
// problems a scene reported, comparisons of vectors and
// matrices, world-ray probes of registered solids, where the camera of a
// frame looks, and frames rendered as the run loop renders them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/vecmath.h"
#include "display/viewport.h"
#include "geometry/primitive.h"
#include "show/show_table.h"
#include "tests/support/recording_screen.h"
#include "tracer/camerapath.h"
#include "tracer/scene.h"

namespace testsupport {

// The texts of the problems a scene reported, in order.
inline std::vector<std::string> problemTexts(const ORV_scene& scene) {
    std::vector<std::string> texts;
    for (const SceneProblem& p : scene.problems()) texts.push_back(p.text);
    return texts;
}

// Scenes built onto a small recording viewport and its renderer, with key
// tables of their own for a keyboard control.
class SceneFixture : public testing::Test {
protected:
    static constexpr int VIEW_WIDTH = 64;
    static constexpr int VIEW_HEIGHT = 48;

    // Sets up a scene on a viewport the way the run loop does, then builds it.
    static void prepare(ORV_scene& scene, RecordingScreen& onto) {
        onto.attach(scene);
        scene.blockSize = 4;
        scene.flaresEnabled = true;
        scene.build();
    }
    void prepare(ORV_scene& scene) { prepare(scene, viewport); }

    RecordingScreen viewport{VIEW_WIDTH, VIEW_HEIGHT};
    KeyTables keyTables;  // empty at the start of each test
};

// Length in milliseconds of the show's window for the scene with this key.
inline int sceneWindowMs(const char* key) {
    const int row = findShowScene(key);
    EXPECT_GE(row, 0) << key;
    if (row < 0) return 0;
    return SHOW_SCENES[row].end - SHOW_SCENES[row].start;
}

// Renders one frame of the scene at scene time t into its viewport, as the
// run loop does.
inline void renderAt(ORV_scene& scene, RecordingScreen& viewport, int t) { renderFrame(scene, t, viewport.target()); }

// Mean channel values of a row range of the recorded picture.
inline ColorRGB meanOfRows(const RecordingScreen& viewport, int firstRow, int lastRow) {
    double r = 0.0, g = 0.0, b = 0.0;
    int n = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 0; x < viewport.width; ++x) {
            const uint32_t p = viewport.pixel(x, y);
            r += red(p);
            g += green(p);
            b += blue(p);
            ++n;
        }
    }
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
}

constexpr float VECTOR_TOLERANCE = 1e-4f;
constexpr float MATRIX_TOLERANCE = 1e-5f;

inline void expectNear(const Vector3& got, const Vector3& want, float tolerance = VECTOR_TOLERANCE) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Element by element; `what` names the matrix in a failure.
inline void expectNear(const Matrix3& got, const Matrix3& want, float tolerance = MATRIX_TOLERANCE,
                       const char* what = "matrix") {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], want.m[i], tolerance) << what << " element " << i;
}
inline void expectNear(const Matrix3& got, const Matrix3& want, const char* what) {
    expectNear(got, want, MATRIX_TOLERANCE, what);
}

inline Matrix3 identityMatrix() {
    Matrix3 m;
    setIdentity(m);
    return m;
}

inline Matrix3 matrixProduct(const Matrix3& a, const Matrix3& b) {
    Matrix3 r = a;
    multiply(r, b);
    return r;
}

inline float distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The pose a scene's path gives at time t (what animate must put on the camera).
inline PathKey pathPose(CameraPath& path, int t) {
    PathKey key;
    path.evaluate(t, key);
    return key;
}

// Nearest visible distance of a world ray on a solid (its general query), or
// a negative value when the solid does not show along the ray. The surface
// hit is reported through `surface` (the list's primitive) and `found` (what
// shading reads: material, normal and colour of the surface met).
inline float probe(const ORV_primitiveBase* solid, Vector3 origin, Vector3 direction,
                   const ORV_primitiveBase** surface = nullptr, SurfaceHit* found = nullptr) {
    Ray ray;
    ray.origin = origin;
    ray.direction = normalize(direction);
    HitList hits;
    reset(hits);
    QueryContext context;
    if (!solid->intersect(ray, hits, context)) return -1.0f;
    float t = 0.0f;
    const ORV_primitiveBase* hit = nullptr;
    if (!firstPositiveHit(hits, t, hit)) return -1.0f;
    if (surface != nullptr) *surface = hit;
    if (found != nullptr) {
        found->primitive = solid;
        found->record = hits.surface;
    }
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

// Camera-space up vector of the current camera in world space (screen up is -y).
inline Vector3 cameraUp(ORV_scene& scene) {
    Quaternion q;
    scene.camera.getRotation(q);
    Matrix3 m;
    toMatrix(q, m);
    return {-m.m[1], -m.m[4], -m.m[7]};
}

// Expects a world point in front of the scene's current camera, inside
// |x| < maxX and |y| < maxY on the view plane, and the camera upright (its up
// vector pointing mostly to world up, -y); `t` labels the failures.
inline void expectInViewUpright(ORV_scene& scene, const Vector3& point, float maxX, float maxY, int t) {
    constexpr float UPRIGHT = -0.5f;  // largest world y of the camera's up vector
    const ViewPoint v = viewOf(scene, point);
    EXPECT_GT(v.depth, 0.0f) << t;
    EXPECT_LT(std::fabs(v.x), maxX) << t;
    EXPECT_LT(std::fabs(v.y), maxY) << t;
    EXPECT_LT(cameraUp(scene).y, UPRIGHT) << t;
}

}  // namespace testsupport
