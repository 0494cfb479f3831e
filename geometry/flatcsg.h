// A registered combination flattened into world space for one frame: every
// leaf (sphere, cylinder, plane) with the one transform from world space to
// its own frame, every set node with a world box around what it can report,
// chains of unions gathered into one node whose parts are searched nearest
// box first. One routine walks the form, without a virtual call per level.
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

// A leaf: what its query needs, in world terms.
struct FlatLeaf {
    PrimitiveKind kind;                  // Sphere, Cylinder or Plane
    float radiusSquared;                 // sphere, cylinder
    float centre[3];                     // sphere: world centre (its frame keeps lengths)
    float row[3][4];                     // world to the leaf's frame: local_i = row[i] . (x, y, z, 1)
    uint64_t path;                       // the operand bits from the registered combination down to it
    const ORV_primitiveBase* primitive;  // the leaf itself
};

enum class FlatOp : uint8_t { Leaf, Union, Intersection, Difference };

struct FlatNode {
    FlatOp op;
    bool hasBall = false;  // a bounding sphere that rays must meet (the scene's own)
    int leaf = -1;         // Leaf: its index in the leaves
    int first = 0;         // set nodes: children[first .. first + count - 1]
    int count = 0;         // Difference and Intersection: 2 (kept or first, removed or second)
    FlatBox box;           // holds every interval the node reports
    // A tighter box in the combination's own frame (thin rings, axles and
    // slabs fill it far better than any world box), with the hole a
    // difference drills along that frame's z axis: a line whose part inside
    // the boxes stays in the hole meets nothing.
    bool hasFrameBox = false;
    bool hasHole = false;
    float frame[3][4];  // world to the combination's frame
    float frameLo[3], frameHi[3];
    float hole[3];                             // axis x, y in that frame, squared radius
    float ball[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // bounding sphere: world centre and squared radius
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

class FlatCombination {
public:
    // Makes the form of a registered combination as this frame placed it
    // (after its prepareFrame). False when it cannot be flattened: a part
    // that is not one of the engine's leaves or set operations, a sphere
    // whose frame does not keep lengths, too many leaves or levels; the
    // combination's own queries then answer for it.
    bool make(const ORV_primitiveCSGBase& root);
    bool made() const { return !nodes.empty(); }

    // The first surface the ray meets (the rule of firstPositiveHit): its
    // distance and the record shading reads, as the combination's own query
    // would leave it.
    bool nearest(const Ray& ray, float& t, SurfaceRecord& record, QueryContext& context) const;
    // The same for an eye ray through grid point (x, y): culled by the
    // combination's screen rectangle first.
    bool nearestEye(const Ray& ray, int x, int y, float& t, SurfaceRecord& record, QueryContext& context) const {
        if (screenRectValid &&
            (x < screenRect.minX || x > screenRect.maxX || y < screenRect.minY || y > screenRect.maxY))
            return false;
        return nearest(ray, t, record, context);
    }
    // True when the first surface the ray meets lies nearer than
    // sqrt(distanceSquared). Unions answer at the first part that blocks.
    bool blocks(const Ray& ray, float distanceSquared, QueryContext& context) const;

    // The form, for tests.
    const std::vector<FlatNode>& nodeList() const { return nodes; }
    const std::vector<FlatLeaf>& leafList() const { return leaves; }

private:
    std::vector<FlatNode> nodes;  // [0] the root
    std::vector<int> children;
    std::vector<FlatLeaf> leaves;
    bool screenRectValid = false;
    ScreenRect screenRect = {0, 0, 0, 0};
};
