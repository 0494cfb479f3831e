// Shared set-up of the scene tests: a recording viewport, the error-text
// recorder, clean key tables, and comparisons of vectors and matrices.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "display/viewport.h"
#include "raytracer/camerapath.h"
#include "raytracer/scene.h"

namespace scenetest {

inline std::vector<std::string>& reportedErrors() {
    static std::vector<std::string> errors;
    return errors;
}
inline void recordError(const char* text) { reportedErrors().push_back(text); }

// Records error texts instead of showing them and leaves the key tables empty
// before and after each test.
class SceneFixture : public testing::Test {
protected:
    void SetUp() override {
        reportedErrors().clear();
        saved = sceneErrorReporter;
        sceneErrorReporter = recordError;
        clearKeys();
    }
    void TearDown() override {
        sceneErrorReporter = saved;
        clearKeys();
    }
    static void clearKeys() {
        std::memset(keyDown, 0, sizeof(keyDown));
        std::memset(keyPressCount, 0, sizeof(keyPressCount));
    }
    // Sets up a scene the way the run loop does, then builds it.
    template <class Scene>
    void prepare(Scene& scene) {
        scene.setViewport(&viewport);
        scene.blockSize = 4;
        scene.flaresEnabled = true;
        scene.build();
    }

    coretest::RecordingViewport viewport{64, 48};
    ErrorReporter saved = nullptr;
};

inline void expectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

inline void expectNear(const Matrix3& got, const Matrix3& want, float tolerance = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], want.m[i], tolerance) << "element " << i;
}

inline Matrix3 identityMatrix() {
    Matrix3 m;
    setIdentity(m);
    return m;
}

// The pose a scene's path gives at time t (what animate must put on the camera).
inline PathKey pathPose(CameraPath& path, int t) {
    PathKey key;
    path.evaluate(t, key);
    return key;
}

}  // namespace scenetest
