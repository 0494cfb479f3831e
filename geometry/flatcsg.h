// A registered combination flattened for one frame: every leaf (sphere,
// cylinder, plane) with its transform from world space (for checks and
// bounds), every set node with a world box around what it can report,
// chains of unions gathered into one node whose parts are searched nearest
// box first, chains of differences or intersections into one node that
// asks each further part only where something is left. One routine walks the form, without a virtual call per level;
// the leaves answer in their own frames, so the surfaces and their rounding
// are the combinations' own.
// The combination's own classes stay what the scenes build and what shading
// asks for normals and colours; the form is made from them after each
// frame's placement and answers the searches' three questions: the first
// surface a ray meets, the same for an eye ray, and whether anything lies
// between a point and a light.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/csgbase.h"

// An axis-aligned box in world space; a side may be infinite.
struct FlatBox {
    float lo[3];
    float hi[3];
};

// A leaf. Its query is its own (called as its class, without the virtual
// table), in the frame of the combinations above it, with the ray brought
// there as the combinations' own queries bring it: the leaves' arithmetic,
// and so the pictures, stay what the reference path gives.
struct FlatLeaf {
    PrimitiveKind kind;                  // Sphere, Cylinder or Plane
    int frame;                           // the frame its query is asked in (see FlatFrame)
    bool general;                        // asked with the general query even by eye rays (below an intersection)
    float row[3][4];                     // world to the leaf's frame, composed: local_i = row[i] . (x, y, z, 1)
    uint64_t path;                       // the operand bits from the registered combination down to it
    const ORV_primitiveBase* primitive;  // the leaf itself
};

// A placed combination's frame: rays enter it from its parent's frame
// (index 0: world space).
struct FlatFrame {
    const ORV_primitiveCSGBase* combination;  // null for world space
    int parent;
};
constexpr int FLAT_MAX_FRAMES = 16;

enum class FlatOp : uint8_t { Leaf, Union, Intersection, Difference };

struct FlatNode {
    FlatOp op;
    int frame = 0;                              // set nodes: the frame its parts and its bounding sphere are asked in
    const ORV_primitiveSphere* ball = nullptr;  // the scene's bounding sphere, which rays must meet
    int leaf = -1;                              // Leaf: its index in the leaves
    int first = 0;                              // set nodes: children[first .. first + count - 1]
    int count = 0;           // Difference, Intersection: the first solid, then those removed from it (met with it)
    FlatBox box;             // holds every interval the node reports
    bool unbounded = false;  // the box is all of space: not tested
    // A tighter box in the combination's own frame (thin rings, axles and
    // slabs fill it far better than any world box), with the hole a
    // difference drills along that frame's z axis: a line whose part inside
    // the boxes stays in the hole meets nothing.
    bool hasFrameBox = false;
    bool hasHole = false;
    float boxFrame[3][4];  // world to the combination's frame, composed
    float frameLo[3], frameHi[3];
    float hole[3];  // axis x, y in that frame, squared radius
};

// An interval along a ray inside a solid, and the leaves at its ends.
struct FlatSpan {
    float entry, exit;
    int32_t entryLeaf, exitLeaf;
};

// Spans of one node, sorted and disjoint. Every leaf adds at most two ends,
// so a form with at most FLAT_MAX_LEAVES leaves never overflows.
constexpr int FLAT_SPAN_CAPACITY = 64;
constexpr int FLAT_MAX_LEAVES = FLAT_SPAN_CAPACITY - 2;
struct FlatSpans {
    int count;
    FlatSpan span[FLAT_SPAN_CAPACITY];
};

// A ray as the forms read it, made once per ray for all of them: its
// components, and 1 / its direction for the boxes.
struct FlatRay {
    Ray ray;
    float o[3], d[3], inv[3];

    FlatRay() = default;
    explicit FlatRay(const Ray& r) : ray(r) {
        o[0] = r.origin.x;
        o[1] = r.origin.y;
        o[2] = r.origin.z;
        d[0] = r.direction.x;
        d[1] = r.direction.y;
        d[2] = r.direction.z;
        for (int k = 0; k < 3; ++k) inv[k] = 1.0f / d[k];
    }
};

class FlatCombination {
public:
    // Makes the form of a registered combination as this frame placed it
    // (after its prepareFrame). False when it cannot be flattened: a part
    // that is not one of the engine's leaves or set operations, more than
    // FLAT_MAX_LEAVES leaves, FLAT_MAX_FRAMES placed levels or
    // MAX_OPERAND_LEVELS levels; the combination's own queries then answer
    // for it.
    bool make(const ORV_primitiveCSGBase& root);
    bool made() const { return !nodes.empty(); }

    // The first surface the ray meets (the rule of firstPositiveHit): its
    // distance and the record shading reads, as the combination's own query
    // would leave it.
    bool nearest(const FlatRay& ray, float& t, SurfaceRecord& record, QueryContext& context) const {
        return first(ray, false, 0, 0, t, record, context);
    }
    bool nearest(const Ray& ray, float& t, SurfaceRecord& record, QueryContext& context) const {
        return nearest(FlatRay(ray), t, record, context);
    }
    // The same for an eye ray through grid point (x, y): culled by the
    // combination's screen rectangle first.
    bool nearestEye(const FlatRay& ray, int x, int y, float& t, SurfaceRecord& record, QueryContext& context) const {
        if (screenRectValid &&
            (x < screenRect.minX || x > screenRect.maxX || y < screenRect.minY || y > screenRect.maxY))
            return false;
        return first(ray, true, x, y, t, record, context);
    }
    // True when the first surface the ray meets lies nearer than
    // sqrt(distanceSquared). Unions answer at the first part that blocks.
    bool blocks(const FlatRay& ray, float distanceSquared, QueryContext& context) const;
    bool blocks(const Ray& ray, float distanceSquared, QueryContext& context) const {
        return blocks(FlatRay(ray), distanceSquared, context);
    }

    // The form, for tests.
    const std::vector<FlatNode>& nodeList() const { return nodes; }
    const std::vector<FlatLeaf>& leafList() const { return leaves; }
    const std::vector<FlatFrame>& frameList() const { return frames; }

    // What the walk reads.
    struct Parts {
        const std::vector<FlatNode>& nodes;
        const std::vector<int>& children;
        const std::vector<FlatLeaf>& leaves;
        const std::vector<FlatFrame>& frames;
    };

private:
    // The first surface; eye: the ray is the eye ray through (x, y), asked
    // from the cached eye origin as the combination's eye query asks.
    bool first(const FlatRay& ray, bool eye, int x, int y, float& t, SurfaceRecord& record,
               QueryContext& context) const;

    std::vector<FlatNode> nodes;  // [0] the root
    std::vector<FlatFrame> frames;
    std::vector<int> children;
    std::vector<FlatLeaf> leaves;
    bool screenRectValid = false;
    ScreenRect screenRect = {0, 0, 0, 0};
};
