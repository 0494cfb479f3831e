// What one thread writes while it traces: recursion depths, ray counters,
// each light's last occluder and the scratch of the intersection queries.
// The caller makes one context per thread (a render pool one per lane) and
// hands it to every shading call and query, so a scene can be traced by
// several threads at once and the geometry stays read-only while it is.
#pragma once

#include <cstddef>
#include <vector>

#include "core/vecmath.h"
#include "geometry/querycontext.h"

class ORV_primitiveBase;

// Rays traced in the current frame (reset by the frame set-up).
struct RayCounters {
    long primary = 0;    // eye rays (one per traced grid point)
    long secondary = 0;  // reflected and transmitted rays
    long shadow = 0;     // shadow tests that reached the primitives

    void add(const RayCounters& other) {
        primary += other.primary;
        secondary += other.secondary;
        shadow += other.shadow;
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

struct TraceContext {
    int lane = 0;  // the sample cache's window: 0 for the calling thread, 1, 2, ... for a pool's workers
    int primaryDepth = 0;
    int secondaryDepth = 0;
    RayCounters rays;    // rays traced with this context since the caller last took them
    FillCounters fills;  // what the block walk drew with it, likewise
    QueryContext query;  // scratch of the intersection queries

    // The last primitive that shadowed a point for light i of `occluderScene`
    // (a shortcut: the answer does not depend on it). Another scene starts
    // with none.
    const ORV_primitiveBase*& occluder(const void* scene, int light) {
        if (scene != occluderScene) {
            occluders.clear();
            occluderScene = scene;
        }
        const size_t i = static_cast<size_t>(light);
        if (i >= occluders.size()) occluders.resize(i + 1, nullptr);
        return occluders[i];
    }

private:
    std::vector<const ORV_primitiveBase*> occluders;
    const void* occluderScene = nullptr;
};
