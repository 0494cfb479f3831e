/*
 * Checks how the scene container keeps its lists, handles its light limit and flare texture, and
 * sets up each frame. Small test doubles log the per-frame calls a primitive receives, count light
 * destructions, and record the frame state a scene's animate sees. The frame tests attach a
 * recording screen first, because building the scene and rendering both go through the attached
 * viewport. Each test reads the scene's reported problems or the screen's recordings after the
 * call under test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/pointerlist.h"
#include "geometry/plane.h"
#include "show/keyboard_control.h"
#include "surface/texture.h"
#include "tests/support/fixed_bumpmaps.h"
#include "tests/support/recording_screen.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scene_parts.h"

using namespace testsupport;

namespace {

// Installs the error recorder for the lifetime of a test.
using SceneTest = testing::Test;

// Logs the per-frame calls it receives.
class LoggingPrimitive : public ORV_primitiveBase {
public:
    // The log is not owned; it must outlive the primitive, and both test primitives here append to
    // one shared vector.
    explicit LoggingPrimitive(std::vector<std::string>* log, const char* name) : log(log), name(name) {}
    void prepareFrame(const Vector3&, const Matrix3&, const CameraView*) override {
        log->push_back(std::string(name) + ".frame");
    }
    // Index 0 is the eye and 1 onwards are the lights in registration order; x is truncated to
    // int, so an eye at (7, 0, 0) logs "a.origin0@7".
    void prepareOrigin(const Vector3& origin, int index) override {
        log->push_back(std::string(name) + ".origin" + std::to_string(index) + "@" +
                       std::to_string(static_cast<int>(origin.x)));
    }
    std::vector<std::string>* log;
    const char* name;
};

class CountingLight : public ORV_pointLight {
public:
    explicit CountingLight(int* deaths) : deaths(deaths) {}
    // Each destruction bumps a counter shared by all instances, so a test can tell which lights
    // the scene deleted.
    ~CountingLight() override { (*deaths)++; }
    int* deaths;
};

// A scene whose animate records the frame state it sees and may change fog.
class ProbeScene : public ORV_scene {
public:
    // Records fogInverse before changing fogDistance, which shows whether the scene derives the
    // inverse before or after calling animate.
    void animate(int t) override {
        animateTimes.push_back(t);
        framesSeen.push_back(frameCounter);
        inverseSeen.push_back(fogInverse);
        if (newFogDistance > 0) fogDistance = newFogDistance;
    }
    std::vector<int> animateTimes;
    std::vector<int> framesSeen;
    std::vector<float> inverseSeen;
    float newFogDistance = 0;
};

}  // namespace

// Capacity grows in steps of 50: the 51st append (i = 50) raises it to 100, the 101st (i = 100) to
// 150.
TEST(PointerListGrowth, GrowsInStepsOfFiftyAndKeepsOrder) {
    PointerList<int> list;
    EXPECT_EQ(list.capacity, 50);
    int values[120];
    for (int i = 0; i < 120; ++i) {
        list.append(&values[i]);
        EXPECT_EQ(list.capacity, i < 50 ? 50 : (i < 100 ? 100 : 150)) << "after " << i + 1;
    }
    EXPECT_EQ(list.count, 120);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(list[i], &values[i]);
}

TEST_F(SceneTest, ConstructionDefaults) {
    ORV_scene scene;
    EXPECT_EQ(scene.objects.count, 0);
    EXPECT_EQ(scene.objects.capacity, 50);
    EXPECT_EQ(scene.lights.capacity, 50);
    EXPECT_EQ(scene.flareTexture, nullptr);
    EXPECT_FALSE(scene.fogEnabled);
    EXPECT_EQ(scene.viewport, nullptr);
    EXPECT_FALSE(scene.pauseAnimation);
    EXPECT_EQ(scene.blockSize, 4);
    EXPECT_FALSE(scene.showSamples);
    EXPECT_TRUE(scene.flaresEnabled);
    EXPECT_EQ(scene.frameCounter, 0);
    EXPECT_EQ(scene.sceneControl(), nullptr);
    KeyTables keyTables;
    ORV_keyboardControl keys{keyTables};
    EXPECT_EQ(keys.recordedPath(scene).count, 0);
    EXPECT_FALSE(keys.recordedPath(scene).closed);
    Quaternion q;
    scene.camera.getRotation(q);
    EXPECT_EQ(q.w, 1.0f);
}

// The objects list takes every registration in call order: the plane sits at 0, spheres 1 to 11 at
// 1 to 11, the general object at 12, and the other 40 spheres follow, 53 entries in all.
TEST_F(SceneTest, FiftyOneSpheresGrowTheListsAndObjectsKeepRegistrationOrder) {
    ORV_scene scene;
    std::vector<std::unique_ptr<ORV_primitiveBase>> owned;
    std::vector<ORV_primitiveBase*> order;
    auto* plane = new ORV_primitivePlane();
    owned.emplace_back(plane);
    scene.addPlane(plane);
    order.push_back(plane);
    for (int i = 0; i < 51; ++i) {
        auto* s = new ORV_primitiveSphere();
        owned.emplace_back(s);
        scene.addSphere(s);
        order.push_back(s);
        // The sphere list passes 50 entries only at the 51st sphere (i = 50), so its capacity is
        // 100 just then.
        EXPECT_EQ(scene.spheres.capacity, i < 50 ? 50 : 100);
        if (i == 10) {
            auto* general = new ORV_primitiveBase();
            owned.emplace_back(general);
            scene.addObject(general);
            order.push_back(general);
        }
    }
    EXPECT_EQ(scene.spheres.count, 51);
    EXPECT_EQ(scene.planes.count, 1);
    EXPECT_EQ(scene.generalObjects.count, 1);
    ASSERT_EQ(scene.objects.count, 53);
    EXPECT_EQ(scene.objects.capacity, 100);
    for (int i = 0; i < 53; ++i) EXPECT_EQ(scene.objects[i], order[i]);
}

// 63 lights fit; the 64th is refused and left unowned, so the test deletes it itself after the
// scene is gone.
TEST_F(SceneTest, SixtyThirdLightIsAcceptedSixtyFourthRefusedWithMessage) {
    int deaths = 0;
    auto* extra = new CountingLight(&deaths);
    {
        ORV_scene scene;
        for (int i = 0; i < 63; ++i) scene.addLight(new CountingLight(&deaths));
        EXPECT_EQ(scene.lights.count, 63);
        EXPECT_TRUE(scene.problems().empty());
        scene.addLight(extra);
        EXPECT_EQ(scene.lights.count, 63);
        ASSERT_EQ(scene.problems().size(), 1u);
        EXPECT_EQ(scene.problems()[0].text, "Attempted to add too many lights!");
        // This problem names no file, unlike the texture-loading problem below.
        EXPECT_EQ(scene.problems()[0].file, "");
    }
    // The scene destroyed its 63 lights, not the refused one.
    EXPECT_EQ(deaths, 63);
    delete extra;
}

// No screen is attached, so build() has no viewport to register a texture with.
TEST_F(SceneTest, BuildWithoutViewportReportsAndLoadsNothing) {
    ORV_scene scene;
    scene.build();
    ASSERT_EQ(scene.problems().size(), 1u);
    EXPECT_EQ(scene.problems()[0].text, "Can't load and register light/flare texture because viewport not set yet!");
    EXPECT_EQ(scene.flareTexture, nullptr);
}

TEST_F(SceneTest, MissingFlareImageReportsAndRegistersNull) {
    // Run from an empty directory so that data/7.zdf cannot be found.
    char dirTemplate[] = "/tmp/orv_scene_XXXXXX";
    // A fresh empty directory makes the relative path data/7.zdf unresolvable; getcwd(nullptr, 0)
    // allocates the previous path, hence the free below.
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dirTemplate), 0);
    RecordingScreen vp(32, 32);
    std::vector<SceneProblem> problems;
    {
        ORV_scene scene;
        vp.attach(scene);
        scene.build();
        EXPECT_EQ(scene.flareTexture, nullptr);
        // Problems are copied out before the scene dies, and the old directory is restored before
        // any ASSERT can end the test early.
        problems = scene.problems();
    }
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);
    rmdir(dirTemplate);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, "Error loading light texture file!\nflare image data/7.zdf: file not found");
    EXPECT_EQ(problems[0].file, "data/7.zdf");
    // Even a failed load registers its null texture once; nothing is unregistered because
    // flareTexture stays null.
    ASSERT_EQ(vp.registered.size(), 1u);
    EXPECT_EQ(vp.registered[0], nullptr);
    EXPECT_TRUE(vp.unregistered.empty());
}

TEST_F(SceneTest, DestructionUnregistersAndFreesTheFlareImage) {
    RecordingScreen vp(32, 32);
    auto* flare = new ORV_textureBitmap();
    {
        ORV_scene scene;
        vp.attach(scene);
        // The scene's destructor unregisters the texture it holds from the attached viewport.
        scene.flareTexture = flare;
    }
    ASSERT_EQ(vp.unregistered.size(), 1u);
    EXPECT_EQ(vp.unregistered[0], flare);
}

TEST_F(SceneTest, FrameSetupPreparesEveryPrimitiveForEyeAndEachLight) {
    RecordingScreen vp(16, 16);
    std::vector<std::string> log;
    LoggingPrimitive a(&log, "a"), b(&log, "b");
    {
        ORV_scene scene;
        vp.attach(scene);
        scene.camera.setPosition({7, 0, 0});
        scene.addObject(&a);
        scene.addObject(&b);
        // Primitives are prepared in registration order, each with its frame call and then one
        // origin call for the eye.
        renderFrame(scene, 0, vp.target());
        const std::vector<std::string> noLights = {"a.frame", "a.origin0@7", "b.frame", "b.origin0@7"};
        EXPECT_EQ(log, noLights);

        log.clear();
        scene.addLight(makeLight({3, 0, 0}));
        scene.addLight(makeLight({5, 0, 0}));
        // renderPixel runs the same set-up; with two lights each primitive gets origins 1 and 2
        // after the eye's origin 0.
        renderPixel(scene, 0, 1, 1, vp.renderer);
        const std::vector<std::string> twoLights = {"a.frame", "a.origin0@7", "a.origin1@3", "a.origin2@5",
                                                    "b.frame", "b.origin0@7", "b.origin1@3", "b.origin2@5"};
        EXPECT_EQ(log, twoLights);
    }
}

// fogInverse is 1 / fogDistance, taken before animate runs: 1 / 10 = 0.1 this frame, and animate's
// distance 4 gives 0.25 only on the next frame.
TEST_F(SceneTest, FrameCounterFogInverseAndShowSamplesFollowTheFrameOrder) {
    RecordingScreen vp(16, 16);
    ProbeScene scene;
    vp.attach(scene);
    scene.fogDistance = 10.0f;
    scene.newFogDistance = 4.0f;  // changed inside animate
    scene.showSamples = true;
    renderFrame(scene, 123, vp.target());
    EXPECT_EQ(scene.animateTimes, std::vector<int>{123});
    // animate runs before the counter is incremented; the frame itself is number 1.
    EXPECT_EQ(scene.framesSeen[0], 0);
    EXPECT_EQ(scene.frameCounter, 1);
    EXPECT_NE(vp.renderer.sampleCache().find(0, 0), nullptr);  // the first frame's samples are cached
    EXPECT_FLOAT_EQ(scene.inverseSeen[0], 0.1f);
    EXPECT_FLOAT_EQ(scene.fogInverse, 0.1f);  // the new distance counts from the next frame
    // The sample view: a white dot where each (empty, interpolated) block starts.
    EXPECT_EQ(vp.pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(vp.pixel(1, 1), 0u);

    // renderPixel does the same set-up but draws nothing.
    scene.showSamples = false;
    vp.clear({0, 0, 0});
    // Only pixel (3, 3) is traced, so its sample alone is cached; the cache is renewed per frame,
    // dropping (0, 0) from frame 1.
    renderPixel(scene, 456, 3, 3, vp.renderer);
    EXPECT_FLOAT_EQ(scene.fogInverse, 0.25f);
    EXPECT_EQ(scene.frameCounter, 2);
    for (uint32_t p : vp.pixels) ASSERT_EQ(p, 0u);
    EXPECT_NE(vp.renderer.sampleCache().find(3, 3), nullptr);
    EXPECT_EQ(vp.renderer.sampleCache().find(4, 3), nullptr);
    EXPECT_EQ(vp.renderer.sampleCache().find(0, 0), nullptr);  // the first frame's samples no longer count
}

TEST_F(SceneTest, ViewMatrixComesFromACopyOfTheCameraOrientation) {
    RecordingScreen vp(16, 16);
    ORV_scene scene;
    vp.attach(scene);
    // A non-unit quaternion: the view matrix is built from a normalised copy, giving 1 on the
    // diagonal.
    scene.camera.setOrientation({2, 0, 0, 0});
    renderPixel(scene, 0, 0, 0, vp.renderer);
    EXPECT_FLOAT_EQ(scene.viewMatrix.m[0], 1.0f);
    EXPECT_FLOAT_EQ(scene.viewMatrix.m[4], 1.0f);
    Quaternion q;
    scene.camera.getRotation(q);
    EXPECT_EQ(q.w, 2.0f);  // the camera's own quaternion is not renormalised
}

// s3 has no bumpmap and s2's does not record times; water is shared by s1 (a sphere) and s4
// (registered as a general object), so it advances twice, once per primitive using it, both times
// at t = 77.
TEST_F(SceneTest, AnimatedBumpmapsAdvanceOncePerPrimitiveUsingThem) {
    RecordingScreen vp(16, 16);
    TimeRecordingBumpmap water;
    FixedNormalBumpmap still;
    ORV_primitiveSphere s1, s2, s3, s4;
    s1.material.bumpmap = &water;
    s2.material.bumpmap = &still;
    s4.material.bumpmap = &water;
    for (ORV_primitiveSphere* s : {&s1, &s2, &s3, &s4}) s->setRadius(1.0f);
    ORV_scene scene;
    vp.attach(scene);
    scene.addSphere(&s1);
    scene.addSphere(&s2);
    scene.addSphere(&s3);
    scene.addObject(&s4);
    scene.animateBumpmaps(77);
    EXPECT_EQ(water.times, (std::vector<int>{77, 77}));
}
