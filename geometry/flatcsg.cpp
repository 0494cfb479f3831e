#include "geometry/flatcsg.h"

#include <cmath>
#include <limits>

#include "geometry/cylinder.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// Boxes are widened by this share of their size and distance from the
// world's origin, and by BOX_PAD_UNITS, beyond what single precision moves
// a surface in the leaves' tests.
constexpr double BOX_PAD_SHARE = 1.0e-4;
constexpr double BOX_PAD_UNITS = 1.0e-4;
// How far from a rotation a sphere's frame may be for the world form.
constexpr double SPHERE_ROTATION = 1.0e-5;

// An affine map p -> r p + t, in double precision.
struct Affine {
    double r[9];
    double t[3];

    static Affine identity() { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}; }
    void apply(const double p[3], double out[3]) const {
        for (int i = 0; i < 3; ++i) out[i] = r[3 * i] * p[0] + r[3 * i + 1] * p[1] + r[3 * i + 2] * p[2] + t[i];
    }
};

// a after b: p -> a(b(p)).
Affine after(const Affine& a, const Affine& b) {
    Affine c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            c.r[3 * i + j] = a.r[3 * i] * b.r[j] + a.r[3 * i + 1] * b.r[3 + j] + a.r[3 * i + 2] * b.r[6 + j];
        c.t[i] = a.r[3 * i] * b.t[0] + a.r[3 * i + 1] * b.t[1] + a.r[3 * i + 2] * b.t[2] + a.t[i];
    }
    return c;
}

// A primitive's frame as its queries enter it: p -> inverse (p - position).
Affine intoFrame(const ORV_primitiveBase& p) {
    Affine a;
    for (int i = 0; i < 9; ++i) a.r[i] = p.inverseOrientation.m[i];
    const double pos[3] = {p.position.x, p.position.y, p.position.z};
    for (int i = 0; i < 3; ++i) a.t[i] = -(a.r[3 * i] * pos[0] + a.r[3 * i + 1] * pos[1] + a.r[3 * i + 2] * pos[2]);
    return a;
}

// And back out: q -> orientation q + position.
Affine outOfFrame(const ORV_primitiveBase& p) {
    Affine a;
    for (int i = 0; i < 9; ++i) a.r[i] = p.orientation.m[i];
    a.t[0] = p.position.x;
    a.t[1] = p.position.y;
    a.t[2] = p.position.z;
    return a;
}

bool keepsLengths(const Affine& a, double tolerance) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double e = i == j ? -1.0 : 0.0;
            for (int k = 0; k < 3; ++k) e += a.r[3 * i + k] * a.r[3 * j + k];
            if (!(std::fabs(e) <= tolerance)) return false;
        }
    return true;
}

FlatBox everywhere() { return {{-INF, -INF, -INF}, {INF, INF, INF}}; }

// The box around a box (centre, half sizes) of a frame that `out` takes to world space.
FlatBox worldBox(const Affine& out, const double centre[3], const double half[3]) {
    double c[3];
    out.apply(centre, c);
    FlatBox b;
    for (int i = 0; i < 3; ++i) {
        double h = 0.0;
        for (int j = 0; j < 3; ++j) h += std::fabs(out.r[3 * i + j]) * half[j];
        const double pad = BOX_PAD_SHARE * (std::fabs(c[i]) + h) + BOX_PAD_UNITS;
        b.lo[i] = static_cast<float>(c[i] - h - pad);
        b.hi[i] = static_cast<float>(c[i] + h + pad);
    }
    return b;
}

FlatBox meet(const FlatBox& a, const FlatBox& b) {
    FlatBox m;
    for (int i = 0; i < 3; ++i) {
        m.lo[i] = a.lo[i] > b.lo[i] ? a.lo[i] : b.lo[i];
        m.hi[i] = a.hi[i] < b.hi[i] ? a.hi[i] : b.hi[i];
    }
    return m;
}

FlatBox join(const FlatBox& a, const FlatBox& b) {
    FlatBox m;
    for (int i = 0; i < 3; ++i) {
        m.lo[i] = a.lo[i] < b.lo[i] ? a.lo[i] : b.lo[i];
        m.hi[i] = a.hi[i] > b.hi[i] ? a.hi[i] : b.hi[i];
    }
    return m;
}

// Builds the form depth first.
struct Builder {
    std::vector<FlatNode>& nodes;
    std::vector<int>& children;
    std::vector<FlatLeaf>& leaves;
    std::vector<FlatFrame>& frames;
    bool failed = false;

    // The frame of combination c asked from frame `parent`: its own when it is placed.
    int frameOf(const ORV_primitiveCSGBase& c, int parent) {
        if (!c.orientationApplied) return parent;
        if (frames.size() >= static_cast<size_t>(FLAT_MAX_FRAMES)) {
            fail();
            return parent;
        }
        frames.push_back({&c, parent});
        return static_cast<int>(frames.size()) - 1;
    }

    // What a combination's parts are asked in: its frame (its own when it is
    // placed) and the maps between that frame and world space.
    struct Level {
        Affine into, out;
        int frame;
    };
    Level enter(const ORV_primitiveCSGBase& c, const Affine& into, const Affine& out, int frame) {
        if (!c.orientationApplied) return {into, out, frame};
        return {after(intoFrame(c), into), after(out, outOfFrame(c)), frameOf(c, frame)};
    }
    // True when p is a combination of this kind that adds nothing of its own
    // (no bounding sphere), so that its parent's node can search its parts.
    static bool joins(const ORV_primitiveBase* p, PrimitiveKind kind) {
        return p != nullptr && p->kind() == kind &&
               static_cast<const ORV_primitiveCSGBase*>(p)->boundingSphere == nullptr;
    }

    // The node of primitive p, whose parent's frame `into` reaches from world
    // space and `out` leaves, and whose query is asked in frame `frame`
    // (general: with the general query whatever the ray); path: the operand
    // bits above it, depth its level.
    int add(const ORV_primitiveBase* p, const Affine& into, const Affine& out, int frame, bool general, uint64_t path,
            int depth) {
        if (failed || p == nullptr || depth >= MAX_OPERAND_LEVELS) return fail();
        const PrimitiveKind kind = p->kind();
        if (kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Cylinder || kind == PrimitiveKind::Plane)
            return addLeaf(*p, into, out, frame, general, path);
        if (!isCombination(kind)) return fail();
        const auto& c = *static_cast<const ORV_primitiveCSGBase*>(p);
        const Level level = enter(c, into, out, frame);
        const Affine& cInto = level.into;
        const Affine& cOut = level.out;
        const int cFrame = level.frame;
        // An intersection asks its operands with the general query.
        const bool below = general || kind == PrimitiveKind::Intersection;

        const int index = static_cast<int>(nodes.size());
        nodes.push_back(FlatNode());
        nodes[static_cast<size_t>(index)].op = kind == PrimitiveKind::Union          ? FlatOp::Union
                                               : kind == PrimitiveKind::Intersection ? FlatOp::Intersection
                                                                                     : FlatOp::Difference;
        std::vector<int> parts;
        if (kind == PrimitiveKind::Union) {
            gatherUnion(c, cInto, cOut, cFrame, below, path, depth, parts);
        } else {
            gatherChain(c, cInto, cOut, cFrame, below, path, depth, parts);
        }
        if (failed) return -1;

        FlatNode& node = nodes[static_cast<size_t>(index)];
        node.frame = cFrame;
        node.first = static_cast<int>(children.size());
        node.count = static_cast<int>(parts.size());
        children.insert(children.end(), parts.begin(), parts.end());
        const FlatBox& a = nodes[static_cast<size_t>(parts[0])].box;
        if (node.op == FlatOp::Union) {
            node.box = a;
            for (size_t k = 1; k < parts.size(); ++k)
                node.box = join(node.box, nodes[static_cast<size_t>(parts[k])].box);
        } else if (node.op == FlatOp::Intersection) {
            node.box = a;
            for (size_t k = 1; k < parts.size(); ++k)
                node.box = meet(node.box, nodes[static_cast<size_t>(parts[k])].box);
        } else {
            node.box = a;  // what a difference keeps lies inside what it cuts from
        }
        // The engine's bounds of the combination, in its frame.
        if (c.bound.box.valid) node.box = meet(node.box, worldBox(cOut, c.bound.box.centre, c.bound.box.half));
        if (c.bound.box.valid) {
            const BoxBound& b = c.bound.box;
            node.hasFrameBox = true;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) node.boxFrame[i][j] = static_cast<float>(cInto.r[3 * i + j]);
                node.boxFrame[i][3] = static_cast<float>(cInto.t[i]);
                const double pad = BOX_PAD_SHARE * (std::fabs(b.centre[i]) + b.half[i]) + BOX_PAD_UNITS;
                node.frameLo[i] = static_cast<float>(b.centre[i] - b.half[i] - pad);
                node.frameHi[i] = static_cast<float>(b.centre[i] + b.half[i] + pad);
            }
            const HoleBound& h = c.bound.hole;
            if (h.valid && h.radius > 0.0) {
                const double r = h.radius * (1.0 - BOX_PAD_SHARE) - BOX_PAD_UNITS;
                if (r > 0.0) {
                    node.hasHole = true;
                    node.hole[0] = static_cast<float>(b.centre[0] + h.centre[0]);
                    node.hole[1] = static_cast<float>(b.centre[1] + h.centre[1]);
                    node.hole[2] = static_cast<float>(r * r);
                }
            }
        }
        if (c.bound.valid && keepsLengths(cOut, SPHERE_ROTATION)) {
            const double half[3] = {c.bound.radius, c.bound.radius, c.bound.radius};
            node.box = meet(node.box, worldBox(cOut, c.bound.centre, half));
        }
        node.ball = c.boundingSphere;
        return index;
    }

    // A chain of differences (or of intersections) down its first operands,
    // as one node: the first solid, then every solid removed from it (or
    // met with it), innermost first. A level with a bounding sphere of its
    // own keeps its node.
    void gatherChain(const ORV_primitiveCSGBase& c, const Affine& into, const Affine& out, int frame, bool general,
                     uint64_t path, int depth, std::vector<int>& parts) {
        const ORV_primitiveBase* a = c.operandA;
        if (joins(a, c.kind()) && depth + 1 < MAX_OPERAND_LEVELS) {
            const auto& inner = *static_cast<const ORV_primitiveCSGBase*>(a);
            const Level level = enter(inner, into, out, frame);
            gatherChain(inner, level.into, level.out, level.frame, general, path, depth + 1, parts);
        } else {
            parts.push_back(add(a, into, out, frame, general, path, depth + 1));
        }
        parts.push_back(add(c.operandB, into, out, frame, general, path | (uint64_t{1} << depth), depth + 1));
    }

    // The parts of a union and of the unions below it that add nothing of
    // their own (no bounding sphere): one node searches them all.
    void gatherUnion(const ORV_primitiveCSGBase& c, const Affine& into, const Affine& out, int frame, bool general,
                     uint64_t path, int depth, std::vector<int>& parts) {
        const ORV_primitiveBase* operands[2] = {c.operandA, c.operandB};
        for (int k = 0; k < 2 && !failed; ++k) {
            const ORV_primitiveBase* p = operands[k];
            const uint64_t bits = k == 1 ? path | (uint64_t{1} << depth) : path;
            if (p == nullptr || depth + 1 >= MAX_OPERAND_LEVELS) {
                fail();
                return;
            }
            if (joins(p, PrimitiveKind::Union)) {
                const auto& u = *static_cast<const ORV_primitiveCSGBase*>(p);
                const Level level = enter(u, into, out, frame);
                gatherUnion(u, level.into, level.out, level.frame, general, bits, depth + 1, parts);
            } else {
                parts.push_back(add(p, into, out, frame, general, bits, depth + 1));
            }
        }
    }

    int addLeaf(const ORV_primitiveBase& p, const Affine& into, const Affine& out, int frame, bool general,
                uint64_t path) {
        if (leaves.size() >= static_cast<size_t>(FLAT_MAX_LEAVES)) return fail();
        const Affine toLeaf = after(intoFrame(p), into);
        FlatLeaf leaf;
        leaf.kind = p.kind();
        leaf.frame = frame;
        leaf.general = general;
        leaf.primitive = &p;
        leaf.path = path;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) leaf.row[i][j] = static_cast<float>(toLeaf.r[3 * i + j]);
            leaf.row[i][3] = static_cast<float>(toLeaf.t[i]);
        }
        FlatBox box = everywhere();
        // A sphere's box, where its frame keeps lengths; other leaves never end.
        const auto& sphere = static_cast<const ORV_primitiveSphere&>(p);
        if (leaf.kind == PrimitiveKind::Sphere && keepsLengths(toLeaf, SPHERE_ROTATION) &&
            sphere.radiusSquared() >= 0.0f) {
            const double position[3] = {p.position.x, p.position.y, p.position.z};
            double centre[3];
            out.apply(position, centre);
            const double r = std::sqrt(static_cast<double>(sphere.radiusSquared()));
            const double half[3] = {r, r, r};
            const double zero[3] = {0.0, 0.0, 0.0};
            box = worldBox(Affine{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {centre[0], centre[1], centre[2]}}, zero, half);
        }
        const int index = static_cast<int>(nodes.size());
        FlatNode node;
        node.op = FlatOp::Leaf;
        node.leaf = static_cast<int>(leaves.size());
        node.box = box;
        nodes.push_back(node);
        leaves.push_back(leaf);
        return index;
    }

    int fail() {
        failed = true;
        return -1;
    }
};

// A ray as the walk reads it.
// Where the ray's line is inside the box: [near, far]; false when it misses.
// A product that is not a number (a ray on a side, parallel to it) narrows nothing.
inline bool slab(const FlatBox& b, const FlatRay& r, float& near, float& far) {
    float n = -INF, f = INF;
    for (int k = 0; k < 3; ++k) {
        const float a = (b.lo[k] - r.o[k]) * r.inv[k];
        const float c = (b.hi[k] - r.o[k]) * r.inv[k];
        const float lo = a < c ? a : c;
        const float hi = a < c ? c : a;
        if (lo > n) n = lo;
        if (hi < f) f = hi;
    }
    near = n;
    far = f;
    return n <= f;
}

// The first surface of a node for t > 0, as firstPositiveHit reads spans;
// inside: the ray starts inside the node's solid.
struct FirstHit {
    bool hit = false;
    bool inside = false;
    float t = 0.0f;
    int leaf = -1;
};

inline FirstHit firstOf(const FlatSpans& s) {
    FirstHit h;
    for (int i = 0; i < s.count; ++i) {
        const FlatSpan& e = s.span[i];
        if (e.entry > 0.0f) {
            h.hit = true;
            h.t = e.entry;
            h.leaf = e.entryLeaf;
            return h;
        }
        if (e.exit > 0.0f) {
            h.inside = true;
            if (e.exit < HIT_FAR) {
                h.hit = true;
                h.t = e.exit;
                h.leaf = e.exitLeaf;
                return h;
            }
        }
    }
    return h;
}

inline void copySpans(const FlatSpans& from, FlatSpans& to) {
    to.count = from.count;
    for (int i = 0; i < from.count; ++i) to.span[i] = from.span[i];
}

// The set operation on two sorted lists of disjoint spans, as one sweep
// over their ends: at equal distances entries come before exits and the
// first list before the second.
template <FlatOp Op>
void combineSpans(const FlatSpans& a, const FlatSpans& b, FlatSpans& out) {
    out.count = 0;
    const int na = 2 * a.count, nb = 2 * b.count;
    int i = 0, j = 0;
    bool inA = false, inB = false, in = false;
    float openT = 0.0f;
    int openLeaf = -1;
    while (i < na || j < nb) {
        bool takeA;
        if (i >= na) {
            if (Op != FlatOp::Union) break;  // nothing more is kept outside the first list
            takeA = false;
        } else if (j >= nb) {
            takeA = true;
        } else {
            const FlatSpan& sa = a.span[i >> 1];
            const FlatSpan& sb = b.span[j >> 1];
            const float ta = (i & 1) == 0 ? sa.entry : sa.exit;
            const float tb = (j & 1) == 0 ? sb.entry : sb.exit;
            takeA = ta < tb || (!(tb < ta) && ((i & 1) == 0 || (j & 1) != 0));
        }
        float t;
        int leaf;
        if (takeA) {
            const FlatSpan& s = a.span[i >> 1];
            const bool entry = (i & 1) == 0;
            t = entry ? s.entry : s.exit;
            leaf = entry ? s.entryLeaf : s.exitLeaf;
            inA = entry;
            ++i;
        } else {
            const FlatSpan& s = b.span[j >> 1];
            const bool entry = (j & 1) == 0;
            t = entry ? s.entry : s.exit;
            leaf = entry ? s.entryLeaf : s.exitLeaf;
            inB = entry;
            ++j;
        }
        const bool now = Op == FlatOp::Union ? (inA || inB) : Op == FlatOp::Intersection ? (inA && inB) : (inA && !inB);
        if (now == in) continue;
        in = now;
        if (now) {
            openT = t;
            openLeaf = leaf;
        } else if (out.count < FLAT_SPAN_CAPACITY) {
            out.span[out.count++] = {openT, t, openLeaf, leaf};
        }
    }
}

// The walk over one form for one ray.
struct Walk {
    const std::vector<FlatNode>& nodes;
    const std::vector<int>& children;
    const std::vector<FlatLeaf>& leaves;
    const std::vector<FlatFrame>& frames;
    const Ray& world;    // the ray as the search got it
    const FlatRay& ray;  // the same for the boxes
    bool eye;            // an eye ray through (x, y): asked from the cached eye origin
    int x, y;
    QueryContext& context;
    TestCounts& counts;
    mutable Ray local[FLAT_MAX_FRAMES];  // the ray in each frame, made when first asked
    mutable uint32_t made = 1;           // bit f: local[f] is made; frame 0 is world space

    Walk(const FlatCombination::Parts& parts, const Ray& r, const FlatRay& fr, bool eyeRay, int gx, int gy,
         QueryContext& c)
        : nodes(parts.nodes),
          children(parts.children),
          leaves(parts.leaves),
          frames(parts.frames),
          world(r),
          ray(fr),
          eye(eyeRay),
          x(gx),
          y(gy),
          context(c),
          counts(c.counts()) {
        local[0] = r;
    }

    // The ray in frame f, brought there as the combinations' own queries
    // bring it: an eye ray from the frame's cached eye origin, any other ray
    // by the frame's toLocal; the direction turned level by level.
    const Ray& frameRay(int f) const {
        if ((made >> f & 1u) != 0) return local[f];
        const FlatFrame& frame = frames[static_cast<size_t>(f)];
        const Ray& outer = frameRay(frame.parent);
        const ORV_primitiveCSGBase& c = *frame.combination;
        Ray& r = local[f];
        r.origin = eye ? c.localOrigin[0] : c.toLocal(outer.origin);
        r.direction = transform(c.inverseOrientation, outer.direction);
        made |= 1u << f;
        return r;
    }

    bool boxHit(const FlatNode& n, float& near, float& far) const {
        if (n.unbounded) {
            near = -INF;
            far = INF;
        } else {
            counts.bound++;
            if (!slab(n.box, ray, near, far)) return false;
        }
        if (!n.hasFrameBox) return true;
        counts.bound++;
        // The ray in the combination's frame; distances along it stay the same.
        FlatRay local;
        for (int i = 0; i < 3; ++i) {
            const float* f = n.boxFrame[i];
            local.o[i] = f[0] * ray.o[0] + f[1] * ray.o[1] + f[2] * ray.o[2] + f[3];
            local.d[i] = f[0] * ray.d[0] + f[1] * ray.d[1] + f[2] * ray.d[2];
            local.inv[i] = 1.0f / local.d[i];
        }
        const FlatBox frameBox = {{n.frameLo[0], n.frameLo[1], n.frameLo[2]},
                                  {n.frameHi[0], n.frameHi[1], n.frameHi[2]}};
        float n2, f2;
        if (!slab(frameBox, local, n2, f2)) return false;
        if (n2 > near) near = n2;
        if (f2 < far) far = f2;
        if (!(near <= far)) return false;
        if (!n.hasHole) return true;
        // Both ends of the part inside the boxes within the hole: the part is (the hole is convex).
        const auto inHole = [&](float t) {
            const float x = local.o[0] + t * local.d[0] - n.hole[0];
            const float y = local.o[1] + t * local.d[1] - n.hole[1];
            return x * x + y * y < n.hole[2];
        };
        return !(inHole(near) && inHole(far));
    }

    // The span of leaf `index`, by the same arithmetic as its own query
    // (without the list); false when the ray meets none.
    bool leafSpan(int index, FlatSpan& s) const {
        const FlatLeaf& leaf = leaves[static_cast<size_t>(index)];
        const Ray& r = frameRay(leaf.frame);
        const bool fromEye = eye && !leaf.general;
        float t0, t1;
        bool met;
        switch (leaf.kind) {
            case PrimitiveKind::Sphere: {
                const auto& sphere = static_cast<const ORV_primitiveSphere&>(*leaf.primitive);
                if (fromEye && !sphere.onScreen(x, y)) return false;
                counts.sphere++;
                met = fromEye ? sphere.spanFromOrigin(r, 0, t0, t1) : sphere.spanAlong(r, t0, t1);
                break;
            }
            case PrimitiveKind::Cylinder: {
                const auto& cylinder = static_cast<const ORV_primitiveCylinder&>(*leaf.primitive);
                counts.cylinder++;
                met = cylinder.chordSpan(fromEye ? cylinder.localOrigin[0] : cylinder.toLocal(r.origin), r.direction,
                                         t0, t1);
                break;
            }
            default: {
                counts.plane++;
                float hx, hz;
                met = crossing(leaf, t0, t1, hx, hz);
                break;
            }
        }
        if (!met || !(t0 <= t1)) return false;
        s = {t0, t1, index, index};
        return true;
    }

    // A plane leaf's crossing, as its own query finds it: the interval and
    // the crossing's local x and z (which its texture and bump map read).
    bool crossing(const FlatLeaf& leaf, float& t0, float& t1, float& hx, float& hz) const {
        const auto& plane = static_cast<const ORV_primitivePlane&>(*leaf.primitive);
        const Ray& r = frameRay(leaf.frame);
        if (eye && !leaf.general)
            return plane.crossingSpan(plane.localOrigin[0], plane.originDepth[0], r.direction, t0, t1, hx, hz);
        const Vector3 l = plane.toLocal(r.origin);
        return plane.crossingSpan(l, 0.0f - l.y, r.direction, t0, t1, hx, hz);
    }

    // Every span of node n (sorted, disjoint).
    void spans(int n, FlatSpans& out) const {
        const FlatNode& node = nodes[static_cast<size_t>(n)];
        out.count = 0;
        if (node.op == FlatOp::Leaf) {
            if (leafSpan(node.leaf, out.span[0])) out.count = 1;
            return;
        }
        if (node.ball != nullptr && !meetsBall(node)) return;
        const int* part = children.data() + node.first;
        FlatSpans a, b;
        if (node.op == FlatOp::Union) {
            for (int k = 0; k < node.count; ++k) {
                float near, far;
                if (!boxHit(nodes[static_cast<size_t>(part[k])], near, far)) continue;
                if (out.count == 0) {
                    spans(part[k], out);
                    continue;
                }
                spans(part[k], b);
                if (b.count == 0) continue;
                copySpans(out, a);
                combineSpans<FlatOp::Union>(a, b, out);
            }
            return;
        }
        // A chain of differences or intersections asks each further part only
        // where what is left has spans, and stops once nothing is left.
        const bool difference = node.op == FlatOp::Difference;
        spans(part[0], out);
        FlatSpans* left = &out;
        FlatSpans* next = &a;
        for (int k = 1; k < node.count && left->count > 0; ++k) {
            const FlatNode& p = nodes[static_cast<size_t>(part[k])];
            float near, far;
            const bool overlaps =
                boxHit(p, near, far) && near <= left->span[left->count - 1].exit && far >= left->span[0].entry;
            b.count = 0;
            if (overlaps) {
                if (p.op == FlatOp::Leaf)
                    b.count = leafSpan(p.leaf, b.span[0]) ? 1 : 0;
                else
                    spans(part[k], b);
            }
            if (b.count == 0) {
                if (!difference) left->count = 0;
                continue;
            }
            if (difference)
                combineSpans<FlatOp::Difference>(*left, b, *next);
            else
                combineSpans<FlatOp::Intersection>(*left, b, *next);
            FlatSpans* swap = left;
            left = next;
            next = swap;
        }
        if (left != &out) copySpans(*left, out);
    }

    // The bounding sphere's test in the node's frame, as the combination's own query makes it.
    bool meetsBall(const FlatNode& node) const {
        counts.bound++;
        const Ray& r = frameRay(node.frame);
        float t0, t1;
        if (eye) return node.ball->onScreen(x, y) && node.ball->spanFromOrigin(r, 0, t0, t1);
        return node.ball->spanAlong(r, t0, t1);
    }

    // The first surface of node n at t > 0 (nearest part first in unions).
    FirstHit first(int n) const {
        const FlatNode& node = nodes[static_cast<size_t>(n)];
        if (node.op != FlatOp::Union) {
            FlatSpans s;
            spans(n, s);
            return firstOf(s);
        }
        if (node.ball != nullptr && !meetsBall(node)) return FirstHit();
        // The parts whose box reaches t > 0, nearest box first.
        struct Part {
            float near;
            int index;
        };
        Part order[FLAT_SPAN_CAPACITY];
        int count = 0;
        const int* part = children.data() + node.first;
        for (int k = 0; k < node.count; ++k) {
            float near, far;
            if (!boxHit(nodes[static_cast<size_t>(part[k])], near, far) || !(far > 0.0f)) continue;
            int at = count++;
            while (at > 0 && order[at - 1].near > near) {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = {near, k};
        }
        FirstHit best;
        int bestPart = 0;
        for (int i = 0; i < count; ++i) {
            if (best.hit && order[i].near > best.t) break;
            const FirstHit h = first(part[order[i].index]);
            if (h.inside) return wholeFirst(n);
            if (h.hit && (!best.hit || h.t < best.t || (h.t == best.t && order[i].index < bestPart))) {
                best = h;
                bestPart = order[i].index;
            }
        }
        return best;
    }

    // The first surface from the node's whole spans (a union whose part the ray starts in).
    FirstHit wholeFirst(int n) const {
        FlatSpans s;
        spans(n, s);
        return firstOf(s);
    }

    // True when node n's first surface at t > 0 lies nearer than sqrt(d2):
    // a union answers at the first part that blocks.
    bool blocks(int n, float d2, float reach) const {
        const FlatNode& node = nodes[static_cast<size_t>(n)];
        if (node.op != FlatOp::Union) {
            const FirstHit h = first(n);
            return h.hit && h.t * h.t < d2;
        }
        if (node.ball != nullptr && !meetsBall(node)) return false;
        const int* part = children.data() + node.first;
        for (int k = 0; k < node.count; ++k) {
            float near, far;
            if (!boxHit(nodes[static_cast<size_t>(part[k])], near, far) || !(far > 0.0f) || near > reach) continue;
            const FirstHit h = first(part[k]);
            if (h.inside) {
                const FirstHit whole = wholeFirst(n);
                return whole.hit && whole.t * whole.t < d2;
            }
            if (h.hit && h.t * h.t < d2) return true;
        }
        return false;
    }
};

}  // namespace

bool FlatCombination::make(const ORV_primitiveCSGBase& root) {
    nodes.clear();
    children.clear();
    leaves.clear();
    frames.clear();
    frames.push_back({nullptr, 0});
    Builder builder{nodes, children, leaves, frames};
    const Affine identity = Affine::identity();
    builder.add(&root, identity, identity, 0, false, 0, 0);
    if (builder.failed) {
        nodes.clear();
        children.clear();
        leaves.clear();
        frames.clear();
        return false;
    }
    for (FlatNode& node : nodes) {
        node.unbounded = true;
        for (int i = 0; i < 3; ++i) node.unbounded = node.unbounded && node.box.lo[i] == -INF && node.box.hi[i] == INF;
    }
    screenRectValid = root.bound.screenRectValid;
    screenRect = root.bound.screenRect;
    return true;
}

bool FlatCombination::first(const FlatRay& ray, bool eye, int x, int y, float& t, SurfaceRecord& record,
                            QueryContext& context) const {
    const Ray& r = ray.ray;
    const Walk walk(Parts{nodes, children, leaves, frames}, r, ray, eye, x, y, context);
    float near, far;
    if (!walk.boxHit(nodes[0], near, far) || !(far > 0.0f)) return false;
    const FirstHit h = walk.first(0);
    if (!h.hit) return false;
    t = h.t;
    const FlatLeaf& leaf = leaves[static_cast<size_t>(h.leaf)];
    record.operandPath = leaf.path;
    record.local[0] = record.local[1] = 0.0f;
    if (leaf.kind == PrimitiveKind::Plane) {
        // The crossing as the plane's own query records it.
        float t0, t1;
        walk.crossing(leaf, t0, t1, record.local[0], record.local[1]);
    }
    return true;
}

bool FlatCombination::blocks(const FlatRay& ray, float distanceSquared, QueryContext& context) const {
    const Ray& r = ray.ray;
    const Walk walk(Parts{nodes, children, leaves, frames}, r, ray, false, 0, 0, context);
    const float reach = std::sqrt(distanceSquared);
    float near, far;
    if (!walk.boxHit(nodes[0], near, far) || !(far > 0.0f) || near > reach) return false;
    return walk.blocks(0, distanceSquared, reach);
}
