// What one thread writes while it traces: recursion depths, ray counters,
// each light's last occluder and the scratch of the intersection queries.
// The caller makes one context per thread (a render pool one per thread) and
// hands it to every shading call and query, so a scene can be traced by
// several threads at once and the geometry stays read-only while it is.
#pragma once

#include <cstddef>

#include "core/vecmath.h"
#include "geometry/originslots.h"
#include "geometry/querycontext.h"

class ORV_primitiveBase;

// The size of a cache line: each thread's context starts on a line of its
// own, so that what one thread writes shares no line with what another reads.
constexpr size_t CACHE_LINE = 64;

// Rays traced, counted by each thread as it traces (the renderer sums a
// frame's), with the tests their queries made.
struct RayCounters {
    long primary = 0;             // eye rays (one per traced grid point)
    long secondary = 0;           // reflected and transmitted rays
    long shadow = 0;              // shadow tests that reached the primitives
    TestCounts tests[RAY_KINDS];  // by RayKind

    void add(const RayCounters& other) {
        primary += other.primary;
        secondary += other.secondary;
        shadow += other.shadow;
        for (int k = 0; k < RAY_KINDS; ++k) tests[k].add(other.tests[k]);
    }
};

// How the block walk drew the pixels of a frame (summed over the threads).
struct FillCounters {
    long interpolatedBlocks = 0;  // blocks filled from their four corners, any size
    long fullBlocks = 0;          // of those, whole first-level blocks
    long blockPixels = 0;         // pixels those blocks filled
    long leafPixels = 0;          // pixels drawn one by one from a traced corner

    void add(const FillCounters& other) {
        interpolatedBlocks += other.interpolatedBlocks;
        fullBlocks += other.fullBlocks;
        blockPixels += other.blockPixels;
        leafPixels += other.leafPixels;
    }
};

// The last primitive that shadowed a point for a light: asked first by the
// next shadow ray towards that light.
struct OccluderCache {
    const ORV_primitiveBase* primitive = nullptr;
    int casterSlot = -1;  // its place among the frame's shadow casters (SearchTables); -1 unknown
};

struct alignas(CACHE_LINE) TraceContext {
    int lane = 0;  // the sample cache's window: 0 for the calling thread, 1, 2, ... for a pool's workers
    int primaryDepth = 0;
    int secondaryDepth = 0;
    RayCounters rays;    // rays traced with this context since the caller last took them
    FillCounters fills;  // what the block walk drew with it, likewise
    QueryContext query;  // scratch of the intersection queries

    // Starts the counts of a new job.
    void resetCounters() {
        rays = RayCounters();
        fills = FillCounters();
        for (TestCounts& t : query.tests) t = TestCounts();
    }
    // The rays counted since, with the tests their queries made.
    RayCounters counted() const {
        RayCounters r = rays;
        for (int k = 0; k < RAY_KINDS; ++k) r.tests[k] = query.tests[k];
        return r;
    }

    // The last occluder for light `light` (0 .. MAX_LIGHTS - 1) of `scene` (a
    // shortcut: the answer does not depend on it). Another scene starts with none.
    OccluderCache& occluder(const void* scene, int light) {
        if (scene != occluderScene) {
            for (OccluderCache& o : occluders) o = OccluderCache();
            occluderScene = scene;
        }
        return occluders[light];
    }

private:
    OccluderCache occluders[MAX_LIGHTS];
    const void* occluderScene = nullptr;
};
