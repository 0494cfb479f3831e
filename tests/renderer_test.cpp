#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/recording_screen.h"
#include "tests/support/scene_parts.h"
#include "tracer/renderpool.h"
#include "tracer/scene.h"

using testsupport::makeSphere;
using testsupport::plainMaterial;
using testsupport::RecordingScreen;

namespace {

class RendererTest : public testing::Test {
protected:
    RendererTest() : vp(64, 48) {
        vp.attach(scene);
        scene.flaresEnabled = false;
    }
    ORV_primitiveSphere* sphere(Vector3 c, float r, const ORV_material& m) {
        ORV_primitiveSphere* s = makeSphere(c, r, m);
        owned.emplace_back(s);
        scene.addSphere(s);
        return s;
    }
    // A sample on `primitive` with the given light.
    static PixelSample sampleOn(ORV_primitiveBase* primitive, ColorRGB light, ColorRGB surface = {1, 1, 1}) {
        PixelSample s;
        s.surfaceColor = surface;
        s.light = light;
        s.highlight = {0, 0, 0};
        s.uv[0] = s.uv[1] = 0;
        s.seam = false;
        s.primitive = primitive;
        s.material = &primitive->material;
        return s;
    }
    // A frame set-up, and the renderer ready to draw that frame into the screen.
    void beginFrame() {
        scene.prepareFrameSetup(0, &vp.renderer.view());
        vp.renderer.beginFrame(vp.picture(), frameSettings(scene, vp.target()));
    }
    // Renders one 4 x 4 block at the origin from the given corners after a
    // frame set-up; context.fills tells how it was drawn.
    void renderCorners(const PixelSample& a, const PixelSample& b, const PixelSample& c, const PixelSample& d) {
        beginFrame();
        context.fills = FillCounters();
        Ray eye = {{0, 0, 0}, {0, 0, 1}};
        vp.renderer.renderBlock(scene, context, 0, 0, eye, 4, 4, a, b, c, d);
    }
    // The block was filled whole from its corners.
    bool interpolatedWhole() const { return context.fills.interpolatedBlocks == 1 && context.fills.fullBlocks == 1; }

    RecordingScreen vp;
    ORV_scene scene;
    TraceContext context;
    std::vector<std::unique_ptr<ORV_primitiveBase>> owned;
};

long gridPoints(int w, int h, int step) { return static_cast<long>(w / step + 1) * (h / step + 1); }

}  // namespace

TEST_F(RendererTest, EmptyFrameIsInterpolatedEverywhereFromBlockCorners) {
    renderFrame(scene, 0, vp.target());
    EXPECT_EQ(vp.renderer.lastFrame().fills.interpolatedBlocks, 16 * 12);
    EXPECT_EQ(vp.renderer.lastFrame().fills.fullBlocks, 16 * 12);
    EXPECT_EQ(vp.renderer.lastFrame().fills.leafPixels, 0);
    EXPECT_EQ(vp.renderer.lastFrame().rays.primary, gridPoints(64, 48, 4));
    for (uint32_t p : vp.pixels) EXPECT_EQ(p, 0u);
}

TEST_F(RendererTest, EachGridPointIsTracedAtMostOncePerFrame) {
    // Many sphere edges force splitting all over the screen.
    ORV_material m = plainMaterial({1, 1, 1});
    for (int i = 0; i < 5; ++i) sphere({-2.0f + i, (i % 2) * 0.5f, 6}, 0.45f, m);
    scene.addLight(testsupport::makeLight({0, -5, 0}));
    constexpr uint32_t UNDRAWN = 0xFF000000u;  // no colour the renderer packs
    vp.pixels.assign(vp.pixels.size(), UNDRAWN);
    renderFrame(scene, 0, vp.target());
    EXPECT_GT(vp.renderer.lastFrame().rays.primary, gridPoints(64, 48, 4));
    EXPECT_LE(vp.renderer.lastFrame().rays.primary, gridPoints(64, 48, 1));
    // Every pixel written exactly once, by a block fill or a leaf: all are
    // drawn, and the fills and leaves add up to the picture.
    for (size_t i = 0; i < vp.pixels.size(); ++i) ASSERT_NE(vp.pixels[i], UNDRAWN) << "pixel " << i;
    EXPECT_EQ(vp.renderer.lastFrame().fills.blockPixels + vp.renderer.lastFrame().fills.leafPixels, 64 * 48);
}

TEST_F(RendererTest, SmoothSurfaceCostsAboutOneRayPerSixteenPixels) {
    ORV_primitiveSphere* big = sphere({0, 0, 0}, 50.0f, plainMaterial({0.3f, 0.6f, 0.9f}));
    big->shaded = false;                 // uniform light: every block interpolates
    renderFrame(scene, 0, vp.target());  // the eye is inside the sphere and sees its far wall
    EXPECT_EQ(vp.renderer.lastFrame().rays.primary, gridPoints(64, 48, 4));
    EXPECT_EQ(vp.renderer.lastFrame().fills.leafPixels, 0);
    const uint32_t expected = toPixelValue({0.3f, 0.6f, 0.9f});
    for (uint32_t p : vp.pixels) ASSERT_EQ(p, expected);
}

TEST_F(RendererTest, InterpolationThresholdOnLightAndHighlight) {
    ORV_primitiveSphere* s = sphere({0, 0, 50}, 1.0f, plainMaterial({1, 1, 1}));
    const ColorRGB base = {0.5f, 0.5f, 0.5f};
    // Light differences along one edge, as squared distances just below and above the limit.
    struct Case {
        float delta;
        bool interpolated;
    } cases[] = {{0.0f, true}, {0.0866f, true}, {0.0867f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const PixelSample a = sampleOn(s, base);
        const PixelSample b = sampleOn(s, {base.r + c.delta, base.g, base.b});
        renderCorners(a, b, b, a);
        EXPECT_EQ(interpolatedWhole(), c.interpolated);
        // The same difference on the highlight decides alike.
        PixelSample h = sampleOn(s, base);
        h.highlight = {c.delta, 0, 0};
        renderCorners(a, a, h, h);
        EXPECT_EQ(interpolatedWhole(), c.interpolated);
    }
}

TEST_F(RendererTest, ExactlyAtTheLimitStillInterpolates) {
    ORV_primitiveSphere* s = sphere({0, 0, 50}, 1.0f, plainMaterial({1, 1, 1}));
    // The float whose square is exactly the float 0.0075, and the next one above it.
    const float atLimit = 0.0866025388f;
    ASSERT_EQ(atLimit * atLimit, 0.0075f);
    const PixelSample a = sampleOn(s, {0.0f, 0.0f, 0.0f});
    renderCorners(a, sampleOn(s, {atLimit, 0, 0}), sampleOn(s, {atLimit, 0, 0}), a);
    EXPECT_TRUE(interpolatedWhole());
    const float above = std::nextafter(atLimit, 1.0f);
    renderCorners(a, sampleOn(s, {above, 0, 0}), sampleOn(s, {above, 0, 0}), a);
    EXPECT_FALSE(interpolatedWhole());
}

TEST_F(RendererTest, DifferentPrimitivesOrMaterialsOrSeamsSplitDownToLeaves) {
    ORV_primitiveSphere* s = sphere({0, 0, 50}, 1.0f, plainMaterial({1, 1, 1}));
    ORV_primitiveSphere* t = sphere({0, 0, 60}, 1.0f, plainMaterial({1, 1, 1}));
    const PixelSample a = sampleOn(s, {1, 1, 1});
    renderCorners(a, a, sampleOn(t, {1, 1, 1}), a);
    EXPECT_EQ(context.fills.fullBlocks, 0);
    PixelSample other = a;
    ORV_material m;
    other.material = &m;
    renderCorners(a, a, a, other);
    EXPECT_EQ(context.fills.fullBlocks, 0);
    PixelSample seam = a;
    seam.seam = true;
    renderCorners(seam, a, a, a);
    EXPECT_EQ(context.fills.fullBlocks, 0);
}

TEST_F(RendererTest, LeafTakesTheTopRightSampleOrRedInSampleView) {
    ORV_primitiveSphere* s = sphere({0, 0, 50}, 1.0f, plainMaterial({1, 1, 1}));
    PixelSample b = sampleOn(s, {0.5f, 0.25f, 1.0f}, {0.5f, 1.0f, 0.2f});
    b.highlight = {0.1f, 0.0f, 0.3f};
    const PixelSample other = sampleOn(s, {0, 0, 0});
    beginFrame();
    Ray eye = {{0, 0, 0}, {0, 0, 1}};
    const std::vector<uint32_t> before = vp.pixels;
    vp.renderer.renderBlock(scene, context, 10, 20, eye, 11, 21, other, b, other, other);
    EXPECT_EQ(context.fills.leafPixels, 1);
    EXPECT_EQ(vp.pixel(10, 20), toPixelValue({0.5f * 0.5f + 0.1f, 0.25f, 0.2f + 0.3f}));
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != vp.pixels[i];
    EXPECT_EQ(changed, 1);  // that pixel alone
    scene.showSamples = true;
    beginFrame();
    vp.renderer.renderBlock(scene, context, 10, 20, eye, 11, 21, other, b, other, other);
    EXPECT_EQ(vp.pixel(10, 20), 0x00FF0000u);
}

TEST_F(RendererTest, BoundaryBetweenTwoSurfacesIsResolvedPerPixel) {
    // Left half of the screen: a red sphere wall; right half: nothing.
    ORV_primitiveSphere* s = sphere({-1000.0f, 0, 0}, 1000.0f, plainMaterial({1, 0, 0}));
    s->shaded = false;
    renderFrame(scene, 0, vp.target());
    // Pixel columns left of the centre line are red, right of it black; no smearing.
    const int mid = 32;
    for (int y = 0; y < 48; ++y) {
        EXPECT_EQ(vp.pixel(mid - 2, y), 0x00FF0000u) << y;
        EXPECT_EQ(vp.pixel(mid + 1, y), 0u) << y;
    }
    EXPECT_GT(vp.renderer.lastFrame().fills.leafPixels, 0);
    EXPECT_LT(vp.renderer.lastFrame().rays.primary, gridPoints(64, 48, 1));
}

TEST_F(RendererTest, SampleViewShowsWhiteDotsOnSmoothAreasAndRedLeavesOnEdges) {
    ORV_primitiveSphere* s = sphere({0, 0, 20}, 3.0f, plainMaterial({1, 1, 1}));
    s->shaded = false;
    scene.showSamples = true;
    renderFrame(scene, 0, vp.target());
    int red = 0, white = 0;
    for (uint32_t p : vp.pixels) {
        red += (p == 0x00FF0000u);
        white += (p == 0x00FFFFFFu);
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, vp.renderer.lastFrame().fills.leafPixels);
    EXPECT_EQ(white, vp.renderer.lastFrame().fills.interpolatedBlocks);
}

// Sides that are not a multiple of the block size: the last column and row
// of blocks are partial, traced like the others and drawn up to the edge.
TEST(RendererEdges, PartialBlocksAreDrawnUpToThePicturesEdge) {
    struct Case {
        int width, height;
    } cases[] = {{66, 50}, {65, 49}, {70, 48}, {64, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        testsupport::RecordingScreen screen(c.width, c.height);
        ORV_scene scene;
        screen.attach(scene);
        scene.flaresEnabled = false;
        // A uniform wall (the far side of a sphere around the eye) and a ball whose edges split blocks.
        std::unique_ptr<ORV_primitiveSphere> wall(makeSphere({0, 0, 0}, 50.0f, plainMaterial({0.3f, 0.6f, 0.9f})));
        wall->shaded = false;
        scene.addSphere(wall.get());
        std::unique_ptr<ORV_primitiveSphere> ball(makeSphere({0.3f, 0.2f, 4.0f}, 0.8f, plainMaterial({1, 0, 0})));
        ball->shaded = false;
        scene.addSphere(ball.get());
        constexpr uint32_t UNDRAWN = 0xFF000000u;
        screen.pixels.assign(screen.pixels.size(), UNDRAWN);
        renderFrame(scene, 0, screen.target());
        for (size_t i = 0; i < screen.pixels.size(); ++i) ASSERT_NE(screen.pixels[i], UNDRAWN) << "pixel " << i;
        EXPECT_EQ(screen.renderer.lastFrame().fills.blockPixels + screen.renderer.lastFrame().fills.leafPixels,
                  c.width * c.height);
        // The wall's colour reaches the last column and row, like their neighbours'.
        const uint32_t wallColour = toPixelValue({0.3f, 0.6f, 0.9f});
        EXPECT_EQ(screen.pixel(c.width - 1, 0), wallColour);
        EXPECT_EQ(screen.pixel(0, c.height - 1), wallColour);
        EXPECT_EQ(screen.pixel(c.width - 1, c.height - 1), wallColour);
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(screen.pixel(c.width - 1, y) == wallColour, screen.pixel(c.width - 2, y) == wallColour) << y;
    }
}

// At a size whose span is widened to its aspect, pixels are square: a ball
// straight ahead is as wide as it is high on the screen.
TEST(RendererEdges, ABallIsRoundOnAWideScreen) {
    const int width = 320, height = 180;
    testsupport::RecordingScreen screen(width, height, 0.8f, 0.8f * width / height);
    ORV_scene scene;
    screen.attach(scene);
    scene.flaresEnabled = false;
    std::unique_ptr<ORV_primitiveSphere> ball(makeSphere({0, 0, 5.0f}, 1.0f, plainMaterial({1, 1, 1})));
    ball->shaded = false;
    scene.addSphere(ball.get());
    renderFrame(scene, 0, screen.target());
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (screen.pixel(x, y) != 0u) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    const double across = maxX - minX + 1, down = maxY - minY + 1;
    ASSERT_GT(down, 20.0);
    EXPECT_NEAR(across / down, 1.0, 0.02);
}

// The offline picture: every pixel from supersample x supersample rays.
namespace {

using testsupport::blue;
using testsupport::green;
using testsupport::red;

// A white unlit ball of radius r at depth z on black, drawn with n rays per
// pixel side by `threads` threads (0: no pool).
std::vector<uint32_t> supersampledBall(int n, int threads, float r = 1.0f, float z = 5.0f) {
    testsupport::RecordingScreen screen(96, 72);
    std::unique_ptr<RenderPool> pool;
    if (threads > 0) {
        pool = std::make_unique<RenderPool>(threads);
        screen.renderer.setPool(pool.get());
    }
    ORV_scene scene;
    screen.attach(scene);
    scene.flaresEnabled = false;
    std::unique_ptr<ORV_primitiveSphere> ball(makeSphere({0.05f, 0.03f, z}, r, plainMaterial({1, 1, 1})));
    ball->shaded = false;
    scene.addSphere(ball.get());
    renderFrame(scene, 0, screen.target(false, n));
    EXPECT_EQ(screen.renderer.lastFrame().rays.primary, 96L * 72 * n * n);
    EXPECT_EQ(screen.renderer.lastFrame().fills.leafPixels, 96L * 72);
    return screen.pixels;
}

}  // namespace

TEST(RendererSupersample, EdgesGetTheShareOfThePixelTheBallCovers) {
    // At unit depth the ball's outline is a circle of radius tan(half angle);
    // 96 pixels span 1 across and 72 span 0.8 down: its pixels add up to its area.
    const float r = 1.0f, z = 5.0f;
    const double d = std::sqrt(static_cast<double>(z) * z + 0.05 * 0.05 + 0.03 * 0.03);
    const double slope = r / std::sqrt(d * d - r * r);  // tangent of the outline's half angle
    constexpr double PI = 3.14159265358979323846;
    const double area = PI * (slope * 96) * (slope * 72 / 0.8);
    for (int n : {1, 2, 4, 8}) {
        SCOPED_TRACE("supersample " + std::to_string(n));
        const std::vector<uint32_t> pixels = supersampledBall(n, 0);
        double covered = 0.0;
        int partial = 0;
        for (uint32_t p : pixels) {
            ASSERT_TRUE(red(p) == green(p) && green(p) == blue(p)) << std::hex << p;
            covered += red(p) / 255.0;
            if (red(p) != 0 && red(p) != 255) ++partial;
        }
        // One ray per pixel draws each pixel whole or not at all; more rays
        // shade the outline's pixels by how much of them it covers.
        if (n == 1)
            EXPECT_EQ(partial, 0);
        else
            EXPECT_GT(partial, 50);
        // The estimate of the area sharpens with the rays (an outline of ~120 pixels).
        EXPECT_NEAR(covered, area, n == 1 ? 40.0 : 8.0);
    }
}

TEST(RendererSupersample, InsideAndFarOutsideTheBallThePictureIsTheSame) {
    const std::vector<uint32_t> one = supersampledBall(1, 0), three = supersampledBall(3, 0);
    ASSERT_EQ(one.size(), three.size());
    int same = 0;
    for (size_t i = 0; i < one.size(); ++i)
        if (one[i] == three[i]) ++same;
    // Only pixels along the outline (about 2 pi rp of them) may differ.
    EXPECT_GT(same, static_cast<int>(one.size()) - 160);
}

TEST(RendererSupersample, ThePictureIsTheSameForAnyNumberOfThreads) {
    const std::vector<uint32_t> alone = supersampledBall(3, 0);
    for (int threads : {1, 2, 3}) EXPECT_TRUE(supersampledBall(3, threads) == alone) << threads << " threads";
}

// A walk shared by many threads is cut into smaller chunks, so that the rows
// of blocks that cost most cannot leave most threads idle at the end of a
// frame; the picture stays the same.
TEST(RendererChunks, MoreThreadsCutTheScreenFiner) {
    EXPECT_EQ(SampleCache::chunksFor(1), SampleCache::TARGET_CHUNKS);
    EXPECT_EQ(SampleCache::chunksFor(4), SampleCache::TARGET_CHUNKS);
    EXPECT_EQ(SampleCache::chunksFor(8), 64);
    EXPECT_EQ(SampleCache::chunksFor(32), 256);

    // 240 lines in blocks of 4: 60 rows of blocks.
    struct Case {
        int threads, chunks;
    } cases[] = {{0, 30}, {2, 30}, {8, 60}, {16, 60}};
    std::vector<uint32_t> alone;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threads);
        RecordingScreen vp(320, 240);
        ORV_scene scene;
        vp.attach(scene);
        scene.flaresEnabled = false;
        std::vector<std::unique_ptr<ORV_primitiveSphere>> balls;
        for (int i = 0; i < 5; ++i) {
            balls.emplace_back(makeSphere({-2.0f + i, (i % 2) * 0.5f, 6}, 0.45f, plainMaterial({1, 0.5f, 0.2f})));
            scene.addSphere(balls.back().get());
        }
        scene.addLight(testsupport::makeLight({0, -5, 0}));
        std::unique_ptr<RenderPool> pool;
        if (c.threads > 0) {
            pool = std::make_unique<RenderPool>(c.threads);
            vp.renderer.setPool(pool.get());
        }
        renderFrame(scene, 0, vp.target());
        EXPECT_EQ(vp.renderer.sampleCache().chunkCount(), c.chunks);
        if (alone.empty())
            alone = vp.pixels;
        else
            EXPECT_TRUE(vp.pixels == alone);
        vp.renderer.setPool(nullptr);
    }
}
