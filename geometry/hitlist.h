// The interval lists that intersection queries fill: where a ray is inside
// a solid, the surfaces crossed at either end, the sentinels for intervals
// without an end and the one rule by which every consumer reads a list.
#pragma once

#include <cstdint>

class ORV_primitiveBase;

// Distance sentinels, compared exactly (they are neither FLT_MAX nor infinity).
constexpr float HIT_FAR = 3.4e38f;    // exit of an interval that never ends
constexpr float HIT_NEAR = -3.4e38f;  // entry of an interval that began behind the origin
// Start of the nearest-hit searches, slightly above HIT_FAR (about 3.402e38;
// given by its bit pattern 0x7F7FEE23).
constexpr float SEARCH_LIMIT = 0x1.ffdc46p+127f;

constexpr int HIT_LIST_CAPACITY = 256;

// One interval along a ray during which the ray is inside a solid.
struct HitEntry {
    float entry;                              // distance where the ray enters
    float exit;                               // distance where it leaves
    const ORV_primitiveBase* entryPrimitive;  // surface crossed at the entry
    const ORV_primitiveBase* exitPrimitive;   // surface crossed at the exit
};

// What a query leaves in its list for shading the surface it reports first:
// the operand each combination on the way down took, and what a plane's
// crossing found. Normal and colour are worked out from it later, so no
// query writes into the geometry.
struct SurfaceRecord {
    // Bit k: the combination k levels below the queried object took its
    // operandB (bit 0 the queried combination itself); unread below a leaf.
    uint64_t operandPath;
    float local[2];  // plane: local x and z of its crossing
};

// Combination levels a surface record can tell apart.
constexpr int MAX_OPERAND_LEVELS = 64;

// The count comes first, so a short list's count and its first entries
// share a cache line.
struct HitList {
    int32_t count;
    SurfaceRecord surface;  // of the surface the list reports first (see SurfaceRecord)
    HitEntry entries[HIT_LIST_CAPACITY];
};

inline void reset(HitList& list) { list.count = 0; }
// Writes slot count and increments count; producers keep count <= 256.
inline void append(HitList& list, float entry, float exit, const ORV_primitiveBase* entryPrimitive,
                   const ORV_primitiveBase* exitPrimitive) {
    HitEntry& e = list.entries[list.count];
    e.entry = entry;
    e.exit = exit;
    e.entryPrimitive = entryPrimitive;
    e.exitPrimitive = exitPrimitive;
    list.count++;
}
// The one rule by which hit lists are read: the first entry distance > 0,
// else the first exit distance in (0, HIT_FAR). Returns false when none.
// Also reports the primitive whose surface is at t (the entry's or the exit's
// primitive of the qualifying entry).
inline bool firstPositiveHit(const HitList& list, float& t, const ORV_primitiveBase*& surface) {
    for (int i = 0; i < list.count; ++i) {
        const HitEntry& e = list.entries[i];
        if (e.entry > 0.0f) {
            t = e.entry;
            surface = e.entryPrimitive;
            return true;
        }
        if (e.exit > 0.0f && e.exit < HIT_FAR) {
            t = e.exit;
            surface = e.exitPrimitive;
            return true;
        }
    }
    return false;
}
inline bool firstPositiveHit(const HitList& list, float& t) {
    const ORV_primitiveBase* unused;
    return firstPositiveHit(list, t, unused);
}
