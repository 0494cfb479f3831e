// The scratch space of one thread's intersection queries. The caller makes
// one for each thread that traces and hands it to every query, so the
// geometry stays read-only while rays are traced.
#pragma once

#include "geometry/hitlist.h"

// What a query serves, for the counts of tests: the eye search, a mirror or
// glass ray, or a shadow ray.
enum RayKind : int { RAY_EYE = 0, RAY_MIRROR_GLASS = 1, RAY_SHADOW = 2, RAY_KINDS = 3 };

// The tests one kind of ray made: the leaves' own (ray against a sphere, an
// infinite cylinder or a plane) and the bounds' (balls, boxes, cones and
// bounding spheres that let whole objects or parts go unasked).
struct TestCounts {
    long sphere = 0;
    long cylinder = 0;
    long plane = 0;
    long bound = 0;

    void add(const TestCounts& other) {
        sphere += other.sphere;
        cylinder += other.cylinder;
        plane += other.plane;
        bound += other.bound;
    }
    long leaves() const { return sphere + cylinder + plane; }
};

struct QueryContext {
    // The list a combination merges from: its first operand's answer, copied
    // out of the list the merge writes into. Merges do not nest (a merge
    // starts after both operands have answered), so one list is enough.
    HitList mergeSource;
    // The kind of ray the queries serve now (set by the search that asks).
    int rayKind = RAY_EYE;
    // The tests made since the caller last took them, by kind of ray.
    TestCounts tests[RAY_KINDS];

    TestCounts& counts() { return tests[rayKind]; }
};
