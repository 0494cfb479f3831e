#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "surface/texture.h"
#include "tests/support/recording_screen.h"
#include "tests/support/scene_parts.h"
#include "tracer/flares.h"
#include "tracer/scene.h"

using testsupport::makeLight;
using testsupport::makeSphere;
using testsupport::plainMaterial;
using testsupport::RecordingScreen;

namespace {

// A 640 x 480 scene with a flare image and the frame set up for an eye at the origin.
class FlareTest : public testing::Test {
protected:
    FlareTest() : vp(640, 480) {
        const uint32_t texel = 0x00FFFFFFu;
        flare = new ORV_textureBitmap();
        flare->createFromPixels(1, 1, &texel);
        vp.attach(scene);
        scene.flareTexture = flare;  // owned by the scene from here
    }
    // The flares of a frame set up for the scene's camera.
    void frame() {
        scene.prepareFrameSetup(0, &vp.renderer.view());
        Vector3 eye;
        scene.camera.getEyePosition(eye);
        TraceContext context;
        blits = flareBlits(scene, vp.renderer.view(), eye, context);
    }

    RecordingScreen vp;
    ORV_scene scene;
    ORV_textureBitmap* flare;
    std::vector<FlareBlit> blits;
    std::vector<std::unique_ptr<ORV_primitiveBase>> owned;
};

}  // namespace

TEST(PointLight, DefaultsAndSetters) {
    ORV_pointLight light;
    EXPECT_FALSE(light.attenuates());
    EXPECT_EQ(light.range(), 9000000.0f);
    EXPECT_EQ(light.rangeSquared(), 8.1e13f);
    light.setAttenuation(0.5f);
    EXPECT_TRUE(light.attenuates());
    light.setAttenuation(0.0f);
    EXPECT_FALSE(light.attenuates());
    light.setRange(10.0f);
    EXPECT_EQ(light.rangeSquared(), 100.0f);
}

TEST_F(FlareTest, LightStraightAheadIsCentredAndScaledWithDepth) {
    scene.addLight(makeLight({0, 0, 10}, {1, 0.5f, 0.25f}));
    frame();
    ASSERT_EQ(blits.size(), 1u);
    const FlareBlit& img = blits[0];
    EXPECT_EQ(img.x, 192);
    EXPECT_EQ(img.y, 112);
    EXPECT_EQ(img.size, 256);
    EXPECT_EQ(img.tint.g, 0.5f);
}

TEST_F(FlareTest, PositionFollowsTheCameraAndTheViewScale) {
    // Camera turned by a quarter turn about y: world +x is now straight ahead.
    scene.camera.setOrientation(fromEuler(0, 90, 0));
    scene.camera.setPosition({1, 2, 3});
    // 8 ahead, 2 to the right and 1.6 down in camera space.
    Quaternion q = fromEuler(0, 90, 0);
    Matrix3 m;
    toMatrix(q, m);
    const Vector3 w = transform(m, {2, 1.6f, 8});
    scene.addLight(makeLight({1 + w.x, 2 + w.y, 3 + w.z}));
    frame();
    ASSERT_EQ(blits.size(), 1u);
    // sx = (0.25 + 0.5) * 640 = 480, sy = (0.2 / 0.8 + 0.5) * 480 = 360, size 320.
    EXPECT_NEAR(blits[0].x, 480 - 160, 1);
    EXPECT_NEAR(blits[0].y, 360 - 160, 1);
    EXPECT_EQ(blits[0].size, 320);
}

TEST_F(FlareTest, NoFlareBehindTheEyeOrOffScreen) {
    scene.addLight(makeLight({0, 0, -10}));     // behind
    scene.addLight(makeLight({0.5f, 0, 0}));    // beside (depth 0)
    scene.addLight(makeLight({6, 0, 10}));      // projects right of the screen
    scene.addLight(makeLight({0, -4.5f, 10}));  // projects above the screen
    frame();
    EXPECT_TRUE(blits.empty());
}

TEST_F(FlareTest, LightsAlmostInTheEyesPlaneStayDefined) {
    // Depth 1e-8 ahead: the flare would be 2.56e11 pixels wide; it is capped
    // and still centred on the screen.
    scene.addLight(makeLight({0, 0, 1e-8f}));
    frame();
    ASSERT_EQ(blits.size(), 1u);
    const FlareBlit& img = blits[0];
    EXPECT_GE(img.size, 1 << 24);
    EXPECT_EQ(img.x + img.size / 2, 320);
    EXPECT_EQ(img.y + img.size / 2, 240);
    // At the same depth but a little aside it projects far off the screen.
    scene.lights[0]->setPosition({1e-3f, 0, 1e-8f});
    frame();
    EXPECT_TRUE(blits.empty());
    // A position that is not a number draws nothing.
    scene.lights[0]->setPosition({NAN, 0, 10});
    frame();
    EXPECT_TRUE(blits.empty());
}

TEST_F(FlareTest, PrimitivesBeforeTheLightHideItThoseBeyondDoNot) {
    ORV_primitiveSphere* s = makeSphere({0, 0, 5}, 1.0f, plainMaterial({1, 1, 1}));
    owned.emplace_back(s);
    s->castsShadows = false;  // not consulted: every primitive can hide a flare
    scene.addSphere(s);
    scene.addLight(makeLight({0, 0, 10}));
    frame();
    EXPECT_TRUE(blits.empty());
    s->position = {0, 0, 15};
    frame();
    EXPECT_EQ(blits.size(), 1u);
}

TEST_F(FlareTest, WithoutAnImageNothingIsDrawn) {
    scene.addLight(makeLight({0, 0, 10}));
    delete scene.flareTexture;
    scene.flareTexture = nullptr;
    frame();
    EXPECT_TRUE(blits.empty());
}

TEST_F(FlareTest, RenderFrameAddsFlaresOverThePictureOnlyWhenEnabled) {
    // A grey half-white flare over the empty (black) scene: the square it
    // covers shows its tint, the rest stays black.
    scene.addLight(makeLight({0, 0, 10}, {0.5f, 0.25f, 1.0f}));
    renderFrame(scene, 0, vp.target());
    EXPECT_EQ(vp.pixel(320, 240), toPixelValue({0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(vp.pixel(192, 112), toPixelValue({0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(vp.pixel(191, 112), 0u);
    EXPECT_EQ(vp.pixel(448, 368), 0u);
    // Added to what is there, saturating when packed.
    vp.pixels.assign(vp.pixels.size(), toPixelValue({0.5f, 0.5f, 0.5f}));
    drawFlares(scene, vp.renderer.view(), vp.picture(), vp.renderer.callerContext());
    const uint32_t sum = vp.pixel(320, 240);
    EXPECT_EQ(testsupport::red(sum), 255);
    EXPECT_NEAR(testsupport::green(sum), 0.75 * 255, 1.0);
    EXPECT_EQ(testsupport::blue(sum), 255);
    scene.flaresEnabled = false;
    renderFrame(scene, 0, vp.target());
    EXPECT_EQ(vp.pixel(320, 240), 0u);
}
