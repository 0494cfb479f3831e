// What a thread writes while it traces. A thread tracing alone keeps this
// state where it always was: the depth counters below, the scene's ray
// counters, and the fields of lights and primitives (shadow cache, active
// operand, last local hit or normal). Each thread of a render pool's job, the
// calling one included, has a lane of its own instead, found through
// currentLane, so one scene can be traced by several threads at once without
// replicas, and no thread writes where another one reads.
#pragma once

#include <cstddef>
#include <vector>

#include "core/vecmath.h"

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

// Recursion counters of the serial thread, 0 between traces.
extern int primaryDepth;
extern int secondaryDepth;

// The per-query state one thread keeps for one object.
struct TraceScratch {
    ORV_primitiveBase* primitive = nullptr;  // CSG: active operand; light: shadow cache
    Vector3 local = {0.0f, 0.0f, 0.0f};      // plane, cylinder: last local hit (x, z); sphere: last local normal
};

// A dense number for every object that keeps per-thread state, the index of
// its scratch in each lane. Numbers are not reused, so a lane never holds
// state of a destroyed object for a new one. A copy gets a number of its own.
class ScratchId {
public:
    ScratchId();
    ScratchId(const ScratchId&);
    ScratchId& operator=(const ScratchId&) { return *this; }
    int value;
};

// One above the highest number handed out so far.
int scratchIdCount();

// The tracing state of one worker thread.
struct TraceLane {
    int index = 0;  // 1, 2, ... for the workers of a pool, 0 for the calling thread
    int primaryDepth = 0;
    int secondaryDepth = 0;
    RayCounters rays;                   // rays of the current job, summed into the scene's after the join
    std::vector<TraceScratch> scratch;  // indexed by ScratchId

    // Room for every object numbered so far; new entries start empty.
    void fit() {
        const size_t count = static_cast<size_t>(scratchIdCount());
        if (scratch.size() < count) scratch.resize(count);
    }
    TraceScratch& of(const ScratchId& id) { return scratch[static_cast<size_t>(id.value)]; }
};

// The lane of the calling thread: null when it traces alone, set once by each
// worker thread of a render pool and by the calling thread for each job.
inline thread_local TraceLane* currentLane = nullptr;
