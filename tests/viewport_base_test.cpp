#include <gtest/gtest.h>

#include <cmath>

#include "display/keycodes.h"
#include "display/viewport.h"
#include "geometry/cameraview.h"
#include "tests/support/null_viewport.h"
#include "tracer/renderer.h"

namespace {

struct PixelCase {
    ColorRGB color;
    uint32_t packed;
};

}  // namespace

TEST(ToPixelValue, RoundsTiesToEvenAndSaturates) {
    const PixelCase cases[] = {
        {{1.2f, 0.5f, 0.0f}, 0x00FF8000u},    // 127.5 rounds to 128, above 1 saturates
        {{0.999f, 0.0f, 0.0f}, 0x00FF0000u},  // 254.745 rounds to 255
        {{1.0f, 1.0f, 1.0f}, 0x00FFFFFFu},
        {{0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{0.5f / 255.0f, 1.5f / 255.0f, 2.5f / 255.0f}, 0x00000202u},  // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
        {{0.2f, 0.6f, 100.0f}, 0x003399FFu},                           // 51, 153, saturated
        {{-0.5f, 0.1f, NAN}, 0x00001A00u},                             // negative and NaN give 0; 25.5 rounds to 26
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(toPixelValue(c.color), c.packed) << c.color.r << " " << c.color.g << " " << c.color.b;
}

TEST(ViewportConfigure, StoresTheSettings) {
    testsupport::NullViewport v;
    v.configure(320, 240, 0.8f, 32, false);
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.height, 240);
    EXPECT_FLOAT_EQ(v.viewScale, 0.8f);
    EXPECT_EQ(v.bitsPerPixel, 32);
    EXPECT_FALSE(v.fullScreen);
    v.configure(8, 8, 0.5f, 32, true);
    EXPECT_TRUE(v.fullScreen);
}

TEST(RendererConfigure, GridDirectionsSpanTheViewPlaneAndNoSampleIsCached) {
    ORV_blockRenderer renderer;
    renderer.configure(320, 240, 0.8f);
    const CameraView& v = renderer.view();
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.height, 240);
    EXPECT_FLOAT_EQ(v.viewScale, 0.8f);
    for (int y = 0; y <= 240; ++y)
        for (int x = 0; x <= 320; ++x) ASSERT_EQ(renderer.sampleCache().find(x, y), nullptr) << x << "," << y;

    // Corner (0, 0): normalised (-0.5, -0.4, 1).
    const float n = 1.0f / std::sqrt(0.25f + 0.16f + 1.0f);
    const Vector3 topLeft = v.rayDirectionAt(0, 0);
    EXPECT_NEAR(topLeft.x, -0.5f * n, 1e-6f);
    EXPECT_NEAR(topLeft.y, -0.4f * n, 1e-6f);
    EXPECT_NEAR(topLeft.z, n, 1e-6f);
    // Centre (160, 120): straight ahead.
    const Vector3 centre = v.rayDirectionAt(160, 120);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(centre.z, 1.0f);
    // Bottom right (320, 240): +x right, +y down.
    const Vector3 bottomRight = v.rayDirectionAt(320, 240);
    EXPECT_NEAR(bottomRight.x, 0.5f * n, 1e-6f);
    EXPECT_NEAR(bottomRight.y, 0.4f * n, 1e-6f);
    // Every direction is of unit length and x grows along a row, y down a column.
    for (int y = 0; y <= 240; y += 40)
        for (int x = 0; x <= 320; x += 40) {
            const Vector3 d = v.rayDirectionAt(x, y);
            EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-6f);
            if (x > 0) {
                EXPECT_GT(d.x, v.rayDirectionAt(x - 40, y).x);
            }
            if (y > 0) {
                EXPECT_GT(d.y, v.rayDirectionAt(x, y - 40).y);
            }
        }
}

TEST(CameraView, ViewScaleSetsTheVerticalExtentWhateverTheAspect) {
    CameraView v;
    v.configure(8, 8, 0.5f);
    // Top middle: (0, -0.25, 1) normalised.
    const Vector3 d = v.rayDirectionAt(4, 0);
    EXPECT_NEAR(d.x, 0.0f, 1e-7f);
    EXPECT_NEAR(d.y / d.z, -0.25f, 1e-6f);
    // Middle of the left edge: (-0.5, 0, 1) normalised.
    const Vector3 l = v.rayDirectionAt(0, 4);
    EXPECT_NEAR(l.x / l.z, -0.5f, 1e-6f);
}

// The projection is the inverse of the eye rays: a point along the eye ray
// of a grid point lands on that grid point, for a turned and moved camera.
TEST(CameraView, ProjectionMeetsTheEyeRaysGridPoints) {
    CameraView v;
    v.configure(64, 48, 0.8f);
    Quaternion q = fromEuler(20.0f, -35.0f, 10.0f);
    Matrix3 cameraToWorld;
    toMatrix(q, cameraToWorld);
    const Vector3 eye = {3.0f, -2.0f, 7.0f};
    v.setCamera(eye, cameraToWorld);
    for (int y = 0; y <= 48; y += 8)
        for (int x = 0; x <= 64; x += 8) {
            const Vector3 d = transform(cameraToWorld, v.rayDirectionAt(x, y));
            const Vector3 p = {eye.x + 10.0f * d.x, eye.y + 10.0f * d.y, eye.z + 10.0f * d.z};
            const Vector3 c = v.toCamera(p);
            EXPECT_NEAR(c.z, 10.0f * v.rayDirectionAt(x, y).z, 1e-4f);
            EXPECT_NEAR(v.gridX(c.x / c.z), static_cast<float>(x), 1e-3f) << x << "," << y;
            EXPECT_NEAR(v.gridY(c.y / c.z), static_cast<float>(y), 1e-3f) << x << "," << y;
            // The double precision projection agrees.
            const double pd[3] = {p.x, p.y, p.z};
            double cd[3];
            v.toCamera(pd, cd);
            EXPECT_NEAR(v.gridX(cd[0] / cd[2]), x, 1e-3) << x << "," << y;
            EXPECT_NEAR(v.gridY(cd[1] / cd[2]), y, 1e-3) << x << "," << y;
        }
}

TEST(ViewportBase, ItsKeyTablesStartEmpty) {
    // On a stack that held other values before.
    {
        testsupport::NullViewport dirty;
        dirty.keys.keyDown[KEY_Q] = 1;
        dirty.keys.keyPressCount[KEY_F1] = 3;
    }
    testsupport::NullViewport v;
    for (int k = 0; k < KEY_CODES; ++k) {
        ASSERT_EQ(v.keys.keyDown[k], 0) << k;
        ASSERT_EQ(v.keys.keyPressCount[k], 0) << k;
    }
}

// A span widened to the aspect keeps the slope steps of columns and rows
// equal (square pixels), and the projection still meets the grid.
TEST(CameraView, WideSpanKeepsPixelsSquare) {
    CameraView v;
    v.configure(1920, 1080, 0.8f, 0.8f * 1920.0f / 1080.0f);
    const Vector3 a = v.rayDirectionAt(0, 540), b = v.rayDirectionAt(1920, 540);
    const Vector3 c = v.rayDirectionAt(960, 0), d = v.rayDirectionAt(960, 1080);
    const float spanX = b.x / b.z - a.x / a.z, spanY = d.y / d.z - c.y / c.z;
    EXPECT_NEAR(spanX / 1920.0f, spanY / 1080.0f, 1e-7f);
    Matrix3 identity;
    setIdentity(identity);
    v.setCamera({0, 0, 0}, identity);
    const Vector3 p = {3.0f * b.x, 3.0f * b.y, 3.0f * b.z};
    const Vector3 cam = v.toCamera(p);
    EXPECT_NEAR(v.gridX(cam.x / cam.z), 1920.0f, 1e-2f);
    EXPECT_NEAR(v.gridY(cam.y / cam.z), 540.0f, 1e-2f);
}
