#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "geometry/csgunion.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"
#include "tests/support/scene_parts.h"
#include "tracer/renderpool.h"
#include "tracer/scene.h"
#include "tracer/shading.h"

using testsupport::makeLight;
using testsupport::makeSphere;
using testsupport::plainMaterial;

TEST(RenderPool, EveryIndexRunsOnceWhateverTheThreadCount) {
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        RenderPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        // Several jobs in a row reuse the same threads.
        for (int count : {0, 1, 7, 500}) {
            std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
            RayCounters rays;
            pool.run(
                count, [&](int i, TraceContext&) { calls[static_cast<size_t>(i)]++; }, rays);
            for (int i = 0; i < count; ++i) ASSERT_EQ(calls[static_cast<size_t>(i)].load(), 1) << i;
        }
    }
}

TEST(RenderPool, OneThreadRunsOnTheCallerAndMoreShareTheWork) {
    RenderPool single(1);
    RayCounters rays;
    std::set<std::thread::id> seen;
    single.run(
        50, [&](int, TraceContext&) { seen.insert(std::this_thread::get_id()); }, rays);
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});

    // Jobs that wait for each other finish only when two threads take them at once.
    RenderPool pair(2);
    std::atomic<int> arrived{0};
    pair.run(
        2,
        [&](int, TraceContext&) {
            arrived++;
            while (arrived.load() < 2) std::this_thread::yield();
        },
        rays);
    EXPECT_EQ(arrived.load(), 2);
}

TEST(RenderPool, RequestsAreCutToTheLimits) {
    EXPECT_EQ(RenderPool(0).threads(), 1);
    EXPECT_EQ(RenderPool(MAX_RENDER_THREADS + 5).threads(), MAX_RENDER_THREADS);
    EXPECT_GE(onlineProcessors(), 1);
    EXPECT_LE(onlineProcessors(), MAX_RENDER_THREADS);
}

// Every thread of a job, the caller included, traces with a context of its
// own: no context is shared by two threads, what shading reads comes from
// each ray's own query, and the rays of all contexts are summed.
TEST(RenderPool, EachThreadTracesWithAContextOfItsOwn) {
    ORV_scene scene;
    ORV_primitiveSphere* a = makeSphere({0, 0, 5}, 1.0f, plainMaterial({1, 0, 0}));
    ORV_primitiveSphere* b = makeSphere({0, 0, 8}, 1.0f, plainMaterial({0, 1, 0}));
    std::unique_ptr<ORV_primitiveCSGUnion> both(new ORV_primitiveCSGUnion());
    both->operandA = a;
    both->operandB = b;
    std::unique_ptr<ORV_primitivePlane> floor(new ORV_primitivePlane());
    floor->position = {0, 2, 0};
    floor->applyOrientation();
    scene.addObject(both.get());
    scene.addPlane(floor.get());
    ORV_pointLight* light = makeLight({0, -10, 0});
    scene.addLight(light);
    // A blocker between the floor and the light fills the occluder caches.
    std::unique_ptr<ORV_primitiveSphere> blocker(makeSphere({0, -5, 3}, 1.0f, plainMaterial({1, 1, 1})));
    scene.addSphere(blocker.get());

    RenderPool pool(3);
    std::mutex seenMutex;
    std::set<const ORV_material*> materials;
    std::map<const TraceContext*, std::set<std::thread::id>> threadsOf;
    RayCounters rays;
    pool.run(
        300,
        [&](int i, TraceContext& context) {
            // Straight at the union (A is nearer), then down at the shadowed floor.
            const Ray eyeRay = {{0, 0, 0}, {0, 0, 1}};
            const Ray down = {{0, 0, 3}, {0, 1, 0}};
            const ORV_material* seen = nullptr;
            if (i % 2 == 0) {
                SurfaceHit hit;
                float t;
                if (findNearest(scene, context, eyeRay, hit, t)) seen = hit.primitive->getMaterial(hit);
            }
            ColorRGB c = traceSecondary(scene, context, i % 2 == 0 ? eyeRay : down);
            (void)c;
            std::lock_guard<std::mutex> lock(seenMutex);
            if (i % 2 == 0) materials.insert(seen);
            threadsOf[&context].insert(std::this_thread::get_id());
        },
        rays);
    EXPECT_EQ(materials, std::set<const ORV_material*>{&a->material});
    EXPECT_GE(threadsOf.size(), 1u);
    for (const auto& used : threadsOf) EXPECT_EQ(used.second.size(), 1u) << "a context shared by threads";
    // Each context is back at depth 0 and remembers the blocker for the light
    // once it has traced a shadowed point.
    int remembered = 0;
    for (const auto& used : threadsOf) {
        auto* context = const_cast<TraceContext*>(used.first);
        EXPECT_EQ(context->primaryDepth, 0);
        EXPECT_EQ(context->secondaryDepth, 0);
        remembered += context->occluder(&scene, 0).primitive == blocker.get();
    }
    EXPECT_GE(remembered, 1);
    // The rays of every context count in the job's counters.
    EXPECT_EQ(rays.secondary, 300);
}
