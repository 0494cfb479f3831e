// The bounds the engine finds each frame for every combination that a scene
// registers, and for the combinations inside it: a sphere and a box in the
// combination's frame that hold every interval its queries can report, the
// hole a cylinder drills through a difference, and for a registered one a
// rectangle of grid points outside which no eye ray reaches it. Rays whose
// line misses the bounds (or runs inside the hole) are answered "no interval"
// at once; the answer is the one the operands would have given, so the
// pictures do not change. Each combination tests only the bounds that are
// much tighter than those already passed on the way to it. These are the
// records the combinations keep; geometry/csgboundfinder.cpp finds them.
#pragma once

#include <vector>

#include "geometry/primitive.h"
#include "geometry/sphere.h"

class ORV_primitiveCylinder;
class ORV_primitivePlane;

// Planes whose cut makes a bound hold, except for rays exactly parallel to
// them (a plane reports nothing for those, so nothing is cut away). path:
// the placed combinations between the bounded one and the planes' frame.
struct BoundCut {
    std::vector<const ORV_primitiveBase*> path;
    std::vector<const ORV_primitivePlane*> planes;
};

// A cut plane's normal in the bounded combination's frame: the single
// precision test of that plane differs from normal . d by far less than
// PARALLEL_TOLERANCE, so only directions within it need the exact test.
struct CutNormal {
    double n[3];
};
constexpr double PARALLEL_TOLERANCE = 1.0e-4;
// Directions with |d|^2 <= 1 + BOUND_NEAR_UNIT count as of unit length for the bounds.
constexpr double BOUND_NEAR_UNIT = 1.0e-6;
// A line counts as missing a bound only when it passes farther than its size
// plus this share of the origin's distance and of the bound's size: far beyond
// what single precision rounding in the operands' queries can move an interval.
constexpr double BOUND_ROUNDING_SLACK = 0.001;
// The same for directions of unit length, with room for what a sphere adds to
// its intervals for directions up to BOUND_NEAR_UNIT longer: it solves its
// quadratic as if they were of unit length, 2 sqrt(|d|^2 - 1) < 0.002.
constexpr double BOUND_SLACK_NEAR_UNIT = BOUND_ROUNDING_SLACK + 0.002;

// A box in the combination's frame around everything its queries can
// report, except for rays exactly parallel to a plane of its cuts. Thin parts
// (rings, axles, slabs) fill their box far better than any ball.
struct BoxBound {
    bool valid = false;
    double centre[3] = {0.0, 0.0, 0.0};
    double half[3] = {0.0, 0.0, 0.0};   // half sizes, widened for rounding
    double radius = 0.0;                // half diagonal of the widened box
    std::vector<BoundCut> cuts;         // empty: the box holds for every ray
    std::vector<CutNormal> cutNormals;  // of every plane of the cuts, in order
};

// The hole a difference drills with an unturned cylinder (axis along z in
// the combination's frame): a line whose part inside the box stays in the
// hole meets nothing that the difference keeps.
struct HoleBound {
    bool valid = false;
    double centre[2] = {0.0, 0.0};  // axis x, y minus the box centre's
    double radius = 0.0;            // narrowed for rounding
    const ORV_primitiveCylinder* cylinder = nullptr;
};

// What the bounds keep for one cached origin slot, side by side, so that a
// query from it reads one or two cache lines.
struct OriginBoundCache {
    double ballOffset[3];  // origin minus the ball's centre
    double ballDistance2;  // its squared length
    double ballReach2;     // squared reach of the ball for unit directions from it
    double boxOffset[3];   // origin minus the box's centre
    double boxSlack;       // the box's widening for unit directions from it
};

// The engine's bound of a combination, in its frame (double precision).
struct CSGBound {
    bool valid = false;
    double centre[3] = {0.0, 0.0, 0.0};
    double radius = 0.0;
    std::vector<BoundCut> cuts;             // empty: the bound holds for every ray
    std::vector<CutNormal> cutNormals;      // of every plane of the cuts, in order
    bool screenRectValid = false;           // registered, bound without cuts, wholly in front of the eye
    ScreenRect screenRect = {0, 0, 0, 0};   // grid points whose eye rays can reach the bound
    BoxBound box;                           // tested where it is much tighter than the ball
    HoleBound hole;                         // tested with the box
    OriginBoundCache origins[kMaxOrigins];  // per cached origin slot; last, so the rest shares few cache lines
};
