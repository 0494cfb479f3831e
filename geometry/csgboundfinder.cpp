#include <algorithm>
#include <cmath>
#include <limits>

#include "core/vecmath.h"
#include "geometry/cameraview.h"
#include "geometry/csgbase.h"
#include "geometry/cylinder.h"
#include "geometry/plane.h"
#include "geometry/sphere.h"

namespace {

constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();
// The bounds are widened by this share of their size and this distance (see
// also BOUND_ROUNDING_SLACK).
constexpr double BOUND_GROWTH = 0.01;
constexpr double BOUND_MARGIN = 0.001;
// sqrt(|d|^2 - 1) for an eye ray direction d, with room to spare.
constexpr double EYE_STRETCH = 0.003;
// A bound inside a tested one is tested only below this share of its volume
// (a ball below three quarters of the radius); so is a registered
// combination's box against its ball.
constexpr double NESTED_VOLUME_SHARE = 0.75 * 0.75 * 0.75;
// A ball that relies on no cut plane is preferred up to this many times the radius of one that does.
constexpr double FREE_BALL_PREFERENCE = 1.15;
// Grid points added around a screen rectangle.
constexpr int RECT_MARGIN = 2;

struct Box {
    double lo[3] = {-UNBOUNDED, -UNBOUNDED, -UNBOUNDED};
    double hi[3] = {UNBOUNDED, UNBOUNDED, UNBOUNDED};

    bool finite(int axis) const { return std::isfinite(lo[axis]) && std::isfinite(hi[axis]); }
    bool finite() const { return finite(0) && finite(1) && finite(2); }
};

// A region holding every interval a primitive's queries report, in one frame.
struct Ball {
    double centre[3] = {0.0, 0.0, 0.0};
    double radius = UNBOUNDED;
};

// The smallest ball around two balls.
Ball enclose(const Ball& a, const Ball& b) {
    if (!std::isfinite(a.radius) || !std::isfinite(b.radius)) return Ball();
    double d[3], dist2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        d[i] = b.centre[i] - a.centre[i];
        dist2 += d[i] * d[i];
    }
    const double dist = std::sqrt(dist2);
    if (dist + b.radius <= a.radius) return a;
    if (dist + a.radius <= b.radius) return b;
    Ball out;
    out.radius = 0.5 * (dist + a.radius + b.radius);
    const double k = dist > 0.0 ? (out.radius - a.radius) / dist : 0.0;
    for (int i = 0; i < 3; ++i) out.centre[i] = a.centre[i] + k * d[i];
    return out;
}

// A ball placed by rotation m and offset p, grown for the rotation's rounding.
Ball placeBall(const Ball& b, const double m[9], const Vector3& p) {
    if (!std::isfinite(b.radius)) return Ball();
    Ball out;
    const double at[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row)
        out.centre[row] =
            m[3 * row] * b.centre[0] + m[3 * row + 1] * b.centre[1] + m[3 * row + 2] * b.centre[2] + at[row];
    out.radius = b.radius * (1.0 + BOUND_GROWTH);
    return out;
}

// A half-space normal . q >= offset that holds everything a primitive's
// queries report, with the cut it relies on (none for a plane that must report
// for anything to be reported: a kept plane of a difference, a plane of an
// intersection).
struct HalfSpace {
    double normal[3];
    double offset;
    std::vector<BoundCut> cuts;
};

// Three bounds of what a primitive's queries report, each with the cut planes
// it relies on (see BoundCut): a box, cut by removed planes only where it
// would be unbounded otherwise, a ball, and a tight box inside the box, cut
// by every removed plane.
struct Region {
    Box box;
    std::vector<BoundCut> cuts;                 // planes box relies on
    Ball ball;                                  // a second bound, kept where it is tighter than the box
    std::vector<BoundCut> ballCuts;             // planes ball relies on
    Ball freeBall;                              // a ball that relies on no plane
    Box tight;                                  // inside box
    std::vector<BoundCut> tightCuts;            // planes tight relies on, those of cuts among them
    const ORV_primitivePlane* plane = nullptr;  // the region is this plane's solid half-space
    double normal[3] = {0.0, 0.0, 0.0};         // that half-space: normal . q >= offset
    double offset = 0.0;
    std::vector<HalfSpace> halfSpaces;  // the region lies in all of them
};

// The box around a finite box placed by rotation m and offset p.
Box placeBox(const Box& b, const double m[9], const Vector3& p) {
    Box out;
    for (int r = 0; r < 3; ++r) {
        double lo = 0.0, hi = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double e1 = m[3 * r + c] * b.lo[c], e2 = m[3 * r + c] * b.hi[c];
            lo += std::min(e1, e2);
            hi += std::max(e1, e2);
        }
        const double at = r == 0 ? p.x : (r == 1 ? p.y : p.z);
        out.lo[r] = lo + at;
        out.hi[r] = hi + at;
    }
    return out;
}

// Cuts the box down to its part with normal . q >= offset, as far as a box
// can show it: along the normal's largest axis, when the other axes it
// leans on are finite.
void clipBox(Box& b, const double n[3], double offset) {
    int k = 0;
    for (int j = 1; j < 3; ++j)
        if (std::fabs(n[j]) > std::fabs(n[k])) k = j;
    if (n[k] == 0.0) return;
    double most = 0.0;  // largest value of the other axes' terms over the box
    for (int j = 0; j < 3; ++j) {
        if (j == k || n[j] == 0.0) continue;
        if (!b.finite(j)) return;
        most += std::max(n[j] * b.lo[j], n[j] * b.hi[j]);
    }
    const double limit = (offset - most) / n[k];
    if (n[k] > 0.0)
        b.lo[k] = std::max(b.lo[k], limit);
    else
        b.hi[k] = std::min(b.hi[k], limit);
}

// a = a and b, axis by axis.
void intersectBox(Box& a, const Box& b) {
    for (int i = 0; i < 3; ++i) {
        a.lo[i] = std::max(a.lo[i], b.lo[i]);
        a.hi[i] = std::min(a.hi[i], b.hi[i]);
    }
}

void addCuts(std::vector<BoundCut>& to, const std::vector<BoundCut>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Half-spaces beyond which a solid of planes counts as unbounded.
constexpr double POLYTOPE_LIMIT = 1.0e5;
// How far a corner may lie outside a half-space and still count (rounding).
constexpr double POLYTOPE_TOLERANCE = 1.0e-9;
// Fewest half-spaces that can enclose a solid.
constexpr size_t POLYTOPE_MIN_FACES = 4;

// A plane of a solid of planes: normal . q >= offset.
struct Face {
    double n[3];
    double offset;
};

// The half-spaces and the faces of a large cube, which stand for "unbounded".
std::vector<Face> polytopeFaces(const std::vector<HalfSpace>& halfSpaces) {
    std::vector<Face> faces;
    for (const HalfSpace& h : halfSpaces) faces.push_back({{h.normal[0], h.normal[1], h.normal[2]}, h.offset});
    for (int axis = 0; axis < 3; ++axis)
        for (const double sign : {1.0, -1.0}) {
            Face f = {{0.0, 0.0, 0.0}, -POLYTOPE_LIMIT};
            f.n[axis] = sign;
            faces.push_back(f);
        }
    return faces;
}

// The corner q where three faces meet (Cramer's rule); false when they do
// not meet in one point.
bool faceCorner(const Face& fa, const Face& fb, const Face& fc, double q[3]) {
    const double* a = fa.n;
    const double* b = fb.n;
    const double* c = fc.n;
    const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    const double ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2], c[0] * a[1] - c[1] * a[0]};
    const double ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double det = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
    if (std::fabs(det) < 1.0e-12) return false;
    for (int m = 0; m < 3; ++m) q[m] = (fa.offset * bc[m] + fb.offset * ca[m] + fc.offset * ab[m]) / det;
    return true;
}

// True when q lies in every face's half-space, up to rounding.
bool insideFaces(const std::vector<Face>& faces, const double q[3]) {
    for (const Face& f : faces) {
        const double size = std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]) + std::fabs(f.offset) + 1.0;
        if (f.n[0] * q[0] + f.n[1] * q[1] + f.n[2] * q[2] < f.offset - POLYTOPE_TOLERANCE * size) return false;
    }
    return true;
}

// The box around the corners of the solid inside every half-space, and the
// cuts they rely on; false when there are too few half-spaces, the solid is
// empty or reaches POLYTOPE_LIMIT (unbounded).
bool polytopeBox(const std::vector<HalfSpace>& halfSpaces, Box& box, std::vector<BoundCut>& cuts) {
    if (halfSpaces.size() < POLYTOPE_MIN_FACES) return false;
    const std::vector<Face> faces = polytopeFaces(halfSpaces);
    Box found;
    for (int i = 0; i < 3; ++i) {
        found.lo[i] = UNBOUNDED;
        found.hi[i] = -UNBOUNDED;
    }
    bool any = false;
    const size_t n = faces.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                double q[3];
                if (!faceCorner(faces[i], faces[j], faces[k], q) || !insideFaces(faces, q)) continue;
                any = true;
                for (int m = 0; m < 3; ++m) {
                    found.lo[m] = std::min(found.lo[m], q[m]);
                    found.hi[m] = std::max(found.hi[m], q[m]);
                }
            }
    if (!any) return false;
    for (int m = 0; m < 3; ++m)
        if (!(found.hi[m] < 0.5 * POLYTOPE_LIMIT && found.lo[m] > -0.5 * POLYTOPE_LIMIT)) return false;
    box = found;
    for (const HalfSpace& h : halfSpaces) cuts.insert(cuts.end(), h.cuts.begin(), h.cuts.end());
    return true;
}

bool isIdentity(const Matrix3& m) {
    static const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        if (m.m[i] != I[i]) return false;
    return true;
}

}  // namespace

// The region of one operand in its combination's frame (where its local rays
// are expressed); the bounds of combinations inside are refreshed on the way.
static Region operandRegion(ORV_primitiveBase* p);

static Region combinationRegion(ORV_primitiveCSGBase* c);

// A sphere: its box and its ball, relying on no plane.
static Region sphereRegion(const ORV_primitiveSphere* sphere) {
    Region r;
    const double radius = std::max(static_cast<double>(sphere->radius()),
                                   std::sqrt(std::max(0.0, static_cast<double>(sphere->radiusSquared()))));
    const double at[3] = {sphere->position.x, sphere->position.y, sphere->position.z};
    for (int i = 0; i < 3; ++i) {
        r.box.lo[i] = at[i] - radius;
        r.box.hi[i] = at[i] + radius;
        r.ball.centre[i] = at[i];
    }
    r.ball.radius = radius;
    r.freeBall = r.ball;
    r.tight = r.box;
    return r;
}

// A cylinder around its local z axis; only an unturned cylinder is boxed.
static Region cylinderRegion(const ORV_primitiveCylinder* cylinder) {
    Region r;
    if (!isIdentity(cylinder->inverseOrientation)) return r;
    const double radius = std::sqrt(std::max(0.0, static_cast<double>(cylinder->radiusSquared())));
    r.box.lo[0] = cylinder->position.x - radius;
    r.box.hi[0] = cylinder->position.x + radius;
    r.box.lo[1] = cylinder->position.y - radius;
    r.box.hi[1] = cylinder->position.y + radius;
    r.tight = r.box;
    return r;
}

// A plane: solid where the local y, row 1 of the inverse rotation applied to
// q - position, is >= 0.
static Region planeRegion(const ORV_primitivePlane* plane) {
    Region r;
    const float* mi = plane->inverseOrientation.m;
    r.plane = plane;
    r.normal[0] = mi[3];
    r.normal[1] = mi[4];
    r.normal[2] = mi[5];
    r.offset = r.normal[0] * plane->position.x + r.normal[1] * plane->position.y + r.normal[2] * plane->position.z;
    r.halfSpaces.push_back(HalfSpace{{r.normal[0], r.normal[1], r.normal[2]}, r.offset, {}});
    return r;
}

// A placed combination's region (inner, in its own frame) turned and moved
// into ours; its cuts pass through it.
static Region placedRegion(Region& inner, const ORV_primitiveCSGBase* c) {
    Region r;
    double m[9];  // local to parent: the inverse of the world-to-local rotation
    invertInDouble(c->inverseOrientation, m);
    if (inner.box.finite()) r.box = placeBox(inner.box, m, c->position);
    r.ball = placeBall(inner.ball, m, c->position);
    r.freeBall = placeBall(inner.freeBall, m, c->position);
    if (inner.tight.finite()) r.tight = placeBox(inner.tight, m, c->position);
    intersectBox(r.tight, r.box);
    for (HalfSpace& h : inner.halfSpaces) {
        HalfSpace placed;
        for (int row = 0; row < 3; ++row)
            placed.normal[row] = m[3 * row] * h.normal[0] + m[3 * row + 1] * h.normal[1] + m[3 * row + 2] * h.normal[2];
        placed.offset = h.offset + placed.normal[0] * c->position.x + placed.normal[1] * c->position.y +
                        placed.normal[2] * c->position.z;
        placed.cuts = std::move(h.cuts);
        r.halfSpaces.push_back(std::move(placed));
    }
    for (std::vector<BoundCut>* cuts : {&inner.cuts, &inner.ballCuts, &inner.tightCuts})
        for (BoundCut& cut : *cuts) cut.path.insert(cut.path.begin(), c);
    for (HalfSpace& h : r.halfSpaces)
        for (BoundCut& cut : h.cuts) cut.path.insert(cut.path.begin(), c);
    r.cuts = std::move(inner.cuts);
    r.ballCuts = std::move(inner.ballCuts);
    r.tightCuts = std::move(inner.tightCuts);
    return r;
}

static Region operandRegion(ORV_primitiveBase* p) {
    if (p == nullptr) return Region();
    switch (p->kind()) {
        case PrimitiveKind::Sphere:
            return sphereRegion(static_cast<const ORV_primitiveSphere*>(p));
        case PrimitiveKind::Cylinder:
            return cylinderRegion(static_cast<const ORV_primitiveCylinder*>(p));
        case PrimitiveKind::Plane:
            return planeRegion(static_cast<const ORV_primitivePlane*>(p));
        case PrimitiveKind::Union:
        case PrimitiveKind::Intersection:
        case PrimitiveKind::Difference: {
            auto* c = static_cast<ORV_primitiveCSGBase*>(p);
            Region inner = combinationRegion(c);
            if (!c->orientationApplied) return inner;
            // Placed: its frame is turned and moved against ours.
            return placedRegion(inner, c);
        }
        case PrimitiveKind::Other:
            break;
    }
    return Region();  // anything else: no bound
}

// Cuts with the same path merged into one, so the check turns each direction
// once, each plane listed once.
static std::vector<BoundCut> mergedCuts(std::vector<BoundCut>& cuts) {
    std::vector<BoundCut> merged;
    for (BoundCut& cut : cuts) {
        BoundCut* same = nullptr;
        for (BoundCut& m : merged)
            if (m.path == cut.path) same = &m;
        if (same == nullptr) {
            merged.push_back(BoundCut{cut.path, {}});
            same = &merged.back();
        }
        for (const ORV_primitivePlane* plane : cut.planes)
            if (std::find(same->planes.begin(), same->planes.end(), plane) == same->planes.end())
                same->planes.push_back(plane);
    }
    return merged;
}

// Each cut plane's local y row taken back through the placed combinations.
static std::vector<CutNormal> cutNormalsOf(const std::vector<BoundCut>& cuts) {
    std::vector<CutNormal> normals;
    for (const BoundCut& cut : cuts) {
        for (const ORV_primitivePlane* plane : cut.planes) {
            const float* row = plane->inverseOrientation.m + 3;
            CutNormal c = {{row[0], row[1], row[2]}};
            for (auto p = cut.path.rbegin(); p != cut.path.rend(); ++p) {
                const float* m = (*p)->inverseOrientation.m;
                const CutNormal v = c;
                for (int i = 0; i < 3; ++i) c.n[i] = m[i] * v.n[0] + m[3 + i] * v.n[1] + m[6 + i] * v.n[2];
            }
            normals.push_back(c);
        }
    }
    return normals;
}

// Union: the region around both operands' regions.
static Region unionRegion(const Region& a, const Region& b) {
    Region r;
    for (int i = 0; i < 3; ++i) {
        r.box.lo[i] = std::min(a.box.lo[i], b.box.lo[i]);
        r.box.hi[i] = std::max(a.box.hi[i], b.box.hi[i]);
        r.tight.lo[i] = std::min(a.tight.lo[i], b.tight.lo[i]);
        r.tight.hi[i] = std::max(a.tight.hi[i], b.tight.hi[i]);
    }
    r.ball = enclose(a.ball, b.ball);
    r.freeBall = enclose(a.freeBall, b.freeBall);
    addCuts(r.ballCuts, a.ballCuts);
    addCuts(r.ballCuts, b.ballCuts);
    addCuts(r.cuts, a.cuts);
    addCuts(r.cuts, b.cuts);
    addCuts(r.tightCuts, a.tightCuts);
    addCuts(r.tightCuts, b.tightCuts);
    return r;
}

// Intersection: nothing is reported unless both operands report, so either
// region bounds it; a plane cuts even for rays parallel to it.
static Region intersectionRegion(const Region& a, const Region& b) {
    Region r;
    r.box = a.box;
    r.tight = a.tight;
    if (b.ball.radius < a.ball.radius) {
        r.ball = b.ball;
        addCuts(r.ballCuts, b.ballCuts);
    } else {
        r.ball = a.ball;
        addCuts(r.ballCuts, a.ballCuts);
    }
    r.freeBall = b.freeBall.radius < a.freeBall.radius ? b.freeBall : a.freeBall;
    if (b.plane != nullptr) {
        clipBox(r.box, b.normal, b.offset);
        clipBox(r.tight, b.normal, b.offset);
    } else {
        intersectBox(r.box, b.box);
        intersectBox(r.tight, b.tight);
        addCuts(r.cuts, b.cuts);
        addCuts(r.tightCuts, b.tightCuts);
    }
    if (a.plane != nullptr) {
        clipBox(r.box, a.normal, a.offset);
        clipBox(r.tight, a.normal, a.offset);
    }
    addCuts(r.cuts, a.cuts);
    addCuts(r.tightCuts, a.tightCuts);
    r.halfSpaces = a.halfSpaces;
    r.halfSpaces.insert(r.halfSpaces.end(), b.halfSpaces.begin(), b.halfSpaces.end());
    return r;
}

// Difference: what is left lies in operandA; a removed half-space cuts it
// for every ray not parallel to the plane, which the cut records.
static Region differenceRegion(const Region& a, const Region& b) {
    Region r;
    r.box = a.box;
    r.tight = a.tight;
    r.ball = a.ball;
    r.freeBall = a.freeBall;
    addCuts(r.ballCuts, a.ballCuts);
    addCuts(r.cuts, a.cuts);
    addCuts(r.tightCuts, a.tightCuts);
    r.halfSpaces = a.halfSpaces;
    if (b.plane != nullptr) {
        const double n[3] = {-b.normal[0], -b.normal[1], -b.normal[2]};
        BoundCut cut;
        cut.planes.push_back(b.plane);
        if (!r.box.finite()) {
            clipBox(r.box, n, -b.offset);
            r.cuts.push_back(cut);
        }
        clipBox(r.tight, n, -b.offset);
        r.tightCuts.push_back(cut);
        r.halfSpaces.push_back(HalfSpace{{n[0], n[1], n[2]}, -b.offset, {cut}});
    }
    return r;
}

// The region of the set operation on the operands' regions a and b.
static Region setRegion(PrimitiveKind operation, const Region& a, const Region& b) {
    switch (operation) {
        case PrimitiveKind::Union:
            return unionRegion(a, b);
        case PrimitiveKind::Intersection:
            return intersectionRegion(a, b);
        case PrimitiveKind::Difference:
            return differenceRegion(a, b);
        default:
            return Region();
    }
}

// A solid made of planes alone (a pyramid: a half-space with others
// removed) is boxed by the corners of its half-spaces.
static void boxHalfSpaces(Region& r) {
    if (r.box.finite()) return;
    Box corners;
    std::vector<BoundCut> cornerCuts;
    if (polytopeBox(r.halfSpaces, corners, cornerCuts)) {
        intersectBox(r.box, corners);
        intersectBox(r.tight, corners);
        addCuts(r.cuts, cornerCuts);
        addCuts(r.tightCuts, cornerCuts);
    }
}

// An optional bounding sphere rejects every ray that misses it first.
static void clipToBoundingSphere(Region& r, ORV_primitiveSphere* sphere) {
    if (sphere == nullptr) return;
    const Region s = operandRegion(sphere);
    intersectBox(r.box, s.box);
    intersectBox(r.tight, s.box);
    if (s.ball.radius < r.ball.radius) {
        r.ball = s.ball;
        r.ballCuts.clear();
    }
    if (s.ball.radius < r.freeBall.radius) r.freeBall = s.ball;
}

// The tight box relies on every cut the box relies on; each list merged.
static void settleCuts(Region& r) {
    intersectBox(r.tight, r.box);
    addCuts(r.tightCuts, r.cuts);
    r.cuts = mergedCuts(r.cuts);
    r.tightCuts = mergedCuts(r.tightCuts);
}

// The bound: the ball around the box, or the tracked ball if smaller; r.ball
// becomes it, for an enclosing combination to build on.
static void findBall(Region& r, CSGBound& bound) {
    bound.screenRectValid = false;
    bound.cuts.clear();
    Ball ball = r.ball;
    if (r.box.finite()) {
        Ball around;
        double d2 = 0.0;
        for (int i = 0; i < 3; ++i) {
            around.centre[i] = 0.5 * (r.box.lo[i] + r.box.hi[i]);
            const double half = 0.5 * std::fabs(r.box.hi[i] - r.box.lo[i]);
            d2 += half * half;
        }
        around.radius = std::sqrt(d2);
        if (around.radius < ball.radius) {
            ball = around;
            r.ballCuts = r.cuts;
        }
        if (r.cuts.empty() && around.radius < r.freeBall.radius) r.freeBall = around;
    }
    // A ball that needs no cuts is worth a little more size: no ray has to be
    // checked against the planes, and eye rays get a screen rectangle.
    if (!r.ballCuts.empty() && r.freeBall.radius <= FREE_BALL_PREFERENCE * ball.radius) {
        ball = r.freeBall;
        r.ballCuts.clear();
    }
    r.ballCuts = mergedCuts(r.ballCuts);
    r.ball = ball;
    bound.valid = std::isfinite(ball.radius);
    if (bound.valid) {
        for (int i = 0; i < 3; ++i) bound.centre[i] = ball.centre[i];
        bound.radius = ball.radius * (1.0 + BOUND_GROWTH) + BOUND_MARGIN;
        bound.cuts = r.ballCuts;
        bound.cutNormals = cutNormalsOf(bound.cuts);
    }
}

// The box: the tight box, widened as the ball is.
static void findBox(const Region& r, BoxBound& box) {
    box.valid = r.tight.finite();
    box.cuts.clear();
    box.cutNormals.clear();
    if (!box.valid) return;
    double half[3], d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        box.centre[i] = 0.5 * (r.tight.lo[i] + r.tight.hi[i]);
        half[i] = 0.5 * std::fabs(r.tight.hi[i] - r.tight.lo[i]);
        d2 += half[i] * half[i];
    }
    const double widen = std::sqrt(d2) * BOUND_GROWTH + BOUND_MARGIN;
    d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        box.half[i] = half[i] + widen;
        d2 += box.half[i] * box.half[i];
    }
    box.radius = std::sqrt(d2);
    box.cuts = r.tightCuts;
    box.cutNormals = cutNormalsOf(box.cuts);
}

// The hole a difference drills along z with an unturned cylinder, narrowed
// as the ball is widened.
static void findHole(const ORV_primitiveCSGBase* c, const BoxBound& box, HoleBound& hole) {
    hole.valid = false;
    auto* drill = c->kind() == PrimitiveKind::Difference && c->operandB != nullptr &&
                          c->operandB->kind() == PrimitiveKind::Cylinder
                      ? static_cast<const ORV_primitiveCylinder*>(c->operandB)
                      : nullptr;
    if (box.valid && drill != nullptr && isIdentity(drill->inverseOrientation)) {
        const double radius = std::sqrt(std::max(0.0, static_cast<double>(drill->radiusSquared())));
        hole.centre[0] = drill->position.x - box.centre[0];
        hole.centre[1] = drill->position.y - box.centre[1];
        hole.radius = radius * (1.0 - BOUND_GROWTH) - BOUND_MARGIN;
        hole.cylinder = drill;
        hole.valid = hole.radius > 0.0;
    }
}

// The region of a combination in its own frame, its bounds found on the way:
// the set operation on its operands' regions, then the ball, box and hole.
static Region combinationRegion(ORV_primitiveCSGBase* c) {
    // The operands' regions, refreshing the bounds of combinations inside.
    const Region a = operandRegion(c->operandA);
    const Region b = operandRegion(c->operandB);
    Region r = setRegion(c->kind(), a, b);
    boxHalfSpaces(r);
    clipToBoundingSphere(r, c->boundingSphere);
    settleCuts(r);
    findBall(r, c->bound);
    findBox(r, c->bound.box);
    findHole(c, c->bound.box, c->bound.hole);
    return r;
}

bool ORV_primitiveCSGBase::throughHole(const double o[3], const Vector3& d, double s) const {
    const HoleBound& hole = bound.hole;
    // Parallel to its axis as the cylinder computes it: it reports nothing,
    // and the difference keeps all of operandA.
    const float* mi = hole.cylinder->inverseOrientation.m;
    const float cx = mi[0] * d.x + mi[1] * d.y + mi[2] * d.z;
    const float cy = mi[3] * d.x + mi[4] * d.y + mi[5] * d.z;
    if ((-cx) * (-cx) + cy * cy == 0.0f) return false;
    const double r = hole.radius - s;
    const double dz = d.z;
    if (!(r > 0.0) || dz == 0.0) return false;
    // The line inside the box runs within the widened slab of the box along
    // the axis; the hole is convex, so it is enough that the slab's two ends
    // lie in it. Point at slab end e, times dz: o dz + (e - o.z) d.
    const double half = bound.box.half[2] + s;
    const double bx = o[0] * dz - hole.centre[0] * dz, by = o[1] * dz - hole.centre[1] * dz;
    const double limit = r * r * dz * dz;
    for (const double e : {-half, half}) {
        const double x = bx + (e - o[2]) * d.x, y = by + (e - o[2]) * d.y;
        if (!(x * x + y * y < limit)) return false;
    }
    return true;
}

bool ORV_primitiveCSGBase::exactlyParallel(const Vector3& d, const std::vector<BoundCut>& cuts) {
    for (const BoundCut& cut : cuts) {
        // The direction as the planes' combinations pass it on.
        Vector3 v = d;
        for (const ORV_primitiveBase* p : cut.path) v = transform(p->inverseOrientation, v);
        for (const ORV_primitivePlane* plane : cut.planes) {
            const float* mi = plane->inverseOrientation.m;
            if (mi[3] * v.x + mi[4] * v.y + mi[5] * v.z == 0.0f) return true;
        }
    }
    return false;
}

namespace {

// The volumes below use the shared PI, the double nearest to pi.
static_assert(PI == 3.14159265358979323846, "PI is not the double nearest to pi");

double ballVolume(const CSGBound& b) { return 4.0 / 3.0 * PI * b.radius * b.radius * b.radius; }
double boxVolume(const BoxBound& b) { return 8.0 * b.half[0] * b.half[1] * b.half[2]; }

// Which bounds a combination tests: a registered one its ball, and its box
// where that is much smaller; one inside another only those clearly smaller
// than the bounds already passed on the way down (passed: the smallest
// volume tested so far). Otherwise it answers as it always did.
void chooseBounds(ORV_primitiveBase* p, double passed) {
    if (p == nullptr || !isCombination(p->kind())) return;
    auto* c = static_cast<ORV_primitiveCSGBase*>(p);
    CSGBound& bound = c->bound;
    if (bound.valid) {
        const double v = ballVolume(bound);
        if (v < NESTED_VOLUME_SHARE * passed)
            passed = v;
        else
            bound.valid = false;
    }
    if (bound.box.valid) {
        const double v = boxVolume(bound.box);
        if (v < NESTED_VOLUME_SHARE * passed)
            passed = v;
        else
            bound.box.valid = false;
    }
    chooseBounds(c->operandA, passed);
    chooseBounds(c->operandB, passed);
}

}  // namespace

void ORV_primitiveCSGBase::boundCentreInParent(double centre[3]) const {
    for (int r = 0; r < 3; ++r) centre[r] = bound.centre[r];
    if (!orientationApplied) return;  // queries take rays as they come
    double m[9];                      // local to parent: the inverse of the world-to-local rotation
    invertInDouble(inverseOrientation, m);
    const double at[3] = {position.x, position.y, position.z};
    for (int r = 0; r < 3; ++r)
        centre[r] =
            m[3 * r] * bound.centre[0] + m[3 * r + 1] * bound.centre[1] + m[3 * r + 2] * bound.centre[2] + at[r];
}

bool ORV_primitiveCSGBase::worldBall(double centre[3], double& radius, std::vector<WorldCut>& cuts) const {
    // The ball the queries test first; lineMisses allows the slack of
    // WORLD_BALL_SLACK for directions this close to unit length. A frame
    // that is not quite a rotation moves the centre by up to its share of
    // the centre's distance from the frame's origin.
    if (!bound.valid) return false;
    if (orientationApplied && !nearRotation(inverseOrientation, WORLD_BALL_ROTATION)) return false;
    boundCentreInParent(centre);
    const double c = std::sqrt(bound.centre[0] * bound.centre[0] + bound.centre[1] * bound.centre[1] +
                               bound.centre[2] * bound.centre[2]);
    radius = bound.radius + 10.0 * WORLD_BALL_ROTATION * c;
    // parallelToCut asks the exact test only for local directions d with
    // |n . d| <= PARALLEL_TOLERANCE * |d|_1, and |d|_1 < 2 |d| here; n . (R d)
    // is (R^T n) . d, up to the rounding of both products.
    const float* m = inverseOrientation.m;
    for (const CutNormal& cut : bound.cutNormals) {
        double n[3] = {cut.n[0], cut.n[1], cut.n[2]};
        if (orientationApplied)
            for (int i = 0; i < 3; ++i) n[i] = m[i] * cut.n[0] + m[3 + i] * cut.n[1] + m[6 + i] * cut.n[2];
        const double size = std::fabs(cut.n[0]) + std::fabs(cut.n[1]) + std::fabs(cut.n[2]) + std::fabs(n[0]) +
                            std::fabs(n[1]) + std::fabs(n[2]);
        cuts.push_back({{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])},
                        static_cast<float>(2.0 * PARALLEL_TOLERANCE + 1.0e-5 * size)});
    }
    return true;
}

void ORV_primitiveCSGBase::prepareFrame(const Vector3& /*eye*/, const Matrix3& /*viewMatrix*/, const CameraView* view) {
    combinationRegion(this);
    double passed = UNBOUNDED;
    if (bound.valid) passed = ballVolume(bound);
    if (bound.box.valid && !(boxVolume(bound.box) < NESTED_VOLUME_SHARE * passed)) bound.box.valid = false;
    if (bound.box.valid) passed = boxVolume(bound.box);
    chooseBounds(operandA, passed);
    chooseBounds(operandB, passed);
    if (!bound.valid || !bound.cuts.empty() || view == nullptr) return;

    // The bound's centre in camera space (x right, y down, z forward).
    double centre[3];
    boundCentreInParent(centre);
    double p[3];
    view->toCamera(centre, p);
    const double dist = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // Eye rays are of unit length within single precision: what lineMisses
    // allows for their length is covered by EYE_STRETCH.
    const double reach = bound.radius * (1.0 + BOUND_GROWTH) +
                         (BOUND_ROUNDING_SLACK + EYE_STRETCH) * (dist + bound.radius) + BOUND_MARGIN;
    const double nearZ = p[2] - reach, farZ = p[2] + reach;
    if (!(nearZ > 0.0)) return;  // the eye is not wholly behind it
    // Slopes x / z and y / z over the box around the sphere, then grid points.
    const double aMin = std::min((p[0] - reach) / nearZ, (p[0] - reach) / farZ);
    const double aMax = std::max((p[0] + reach) / nearZ, (p[0] + reach) / farZ);
    const double bMin = std::min((p[1] - reach) / nearZ, (p[1] - reach) / farZ);
    const double bMax = std::max((p[1] + reach) / nearZ, (p[1] + reach) / farZ);
    if (!(view->viewScale > 0.0f)) return;
    const double limit = 1.0e6;  // keeps the conversion to int defined
    const auto grid = [limit](double v, bool up) {
        v = std::max(-limit, std::min(limit, v));
        return static_cast<int>(up ? std::ceil(v) : std::floor(v));
    };
    bound.screenRect.minX = grid(view->gridX(aMin), false) - RECT_MARGIN;
    bound.screenRect.maxX = grid(view->gridX(aMax), true) + RECT_MARGIN;
    bound.screenRect.minY = grid(view->gridY(bMin), false) - RECT_MARGIN;
    bound.screenRect.maxY = grid(view->gridY(bMax), true) + RECT_MARGIN;
    bound.screenRectValid = true;
}
