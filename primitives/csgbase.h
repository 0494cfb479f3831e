// Base of the constructive-solid-geometry combinations: two owned operands
// (any primitives, combinations included), an optional bounding sphere and
// the operand whose surface was found first along the last ray (per thread;
// the operands' interval lists live on the stack of each query). Normal,
// colour and material queries are forwarded to that operand. The set
// operation itself is left to the subclasses.
//
// Each frame the engine also finds a bound of every combination that a scene
// registers, and of the combinations inside it: a sphere in the combination's
// frame that holds every interval its queries can report, and for a registered
// one a rectangle of grid points outside which no eye ray reaches it. Rays
// whose line misses the bound are answered "no interval" at once; the answer
// is the one the operands would have given, so the pictures do not change.
#pragma once

#include <vector>

#include "primitives/primitive.h"
#include "primitives/sphere.h"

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

// The engine's bound of a combination, in its frame (double precision).
struct CSGBound {
    bool valid = false;
    double centre[3] = {0.0, 0.0, 0.0};
    double radius = 0.0;
    std::vector<BoundCut> cuts;            // empty: the bound holds for every ray
    std::vector<CutNormal> cutNormals;     // of every plane of the cuts, in order
    double originOffset[kMaxOrigins][3];   // cached origin slot minus centre
    double originDistance2[kMaxOrigins];   // its squared length
    double originReach2[kMaxOrigins];      // squared reach of the bound for unit directions from it
    bool screenRectValid = false;          // registered, bound without cuts, wholly in front of the eye
    ScreenRect screenRect = {0, 0, 0, 0};  // grid points whose eye rays can reach the bound
};

class ORV_primitiveCSGBase : public ORV_primitiveBase {
public:
    ORV_primitiveCSGBase();
    // Deletes both operands and the bounding sphere.
    ~ORV_primitiveCSGBase() override;
    ORV_primitiveCSGBase(const ORV_primitiveCSGBase&) = delete;
    ORV_primitiveCSGBase& operator=(const ORV_primitiveCSGBase&) = delete;

    // The active operand's material (the combination's own is never read).
    ORV_material* getMaterial() override;
    // Forwards to both operands and the bounding sphere.
    void updateGeometry() override;
    // seam = false, then the active operand's colour.
    void getColor(ColorRGB& color, float uv[2], bool& seam) override;
    // The active operand's normal, in and out of the combination's frame.
    void getNormal(const Vector3& point, Vector3& normal) override;
    // Finds the bounds of this combination and of those inside it, and the
    // screen rectangle of this one (called for registered combinations).
    void prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const ORV_viewportBase* viewport) override;
    // Caches the origin in the combination's frame and forwards it.
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersect(const Ray& ray, HitList& hits) override = 0;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override = 0;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override = 0;
    // True without a bounding sphere; else the sphere's query from the cached
    // origin (which appends its interval to hits).
    virtual bool boundsHitFromOrigin(const Ray& ray, HitList& hits, int originIndex);

    enum class SetOperation { Union, Intersection, Difference };
    virtual SetOperation setOperation() const = 0;

    // destination = source (count and the entries in use).
    static void copyHitList(HitList& destination, const HitList& source);
    // Inserts before the first entry whose entry distance is strictly greater,
    // else appends. A full list keeps its nearest 256 intervals.
    static void insertSorted(HitList& list, float entry, float exit, ORV_primitiveBase* entryPrimitive,
                             ORV_primitiveBase* exitPrimitive);
    // activeOperand = the primitive of the first positive entry, else of the
    // first positive exit (HIT_FAR counts), else operandA.
    void selectActiveOperand(const HitList& list);

    ORV_primitiveBase* operandA = nullptr;          // kept solid of a difference; owned
    ORV_primitiveBase* operandB = nullptr;          // removed solid of a difference; owned
    ORV_primitiveBase* activeOperand = nullptr;     // surface found first along the serial thread's last ray
    ORV_primitiveSphere* boundingSphere = nullptr;  // optional bound in the combination's frame; owned
    Vector3 localOrigin[kMaxOrigins];               // origin slots in the combination's frame
    CSGBound bound;                                 // the engine's bound of this frame

protected:
    // The engine's bound for a ray in this combination's frame: true when the
    // line misses it, so the query can answer false at once. The cached
    // origin slot is used when originIndex >= 0.
    bool outsideBound(const Ray& local, int originIndex) const {
        if (!bound.valid) return false;
        const Vector3& d = local.direction;
        const double dx = d.x, dy = d.y, dz = d.z;
        const double dd = dx * dx + dy * dy + dz * dz;
        if (originIndex >= 0 && dd <= 1.0 + BOUND_NEAR_UNIT) {
            // From a cached origin along a unit direction: the reach is cached too.
            const double* l = bound.originOffset[originIndex];
            const double dl = dx * l[0] + dy * l[1] + dz * l[2];
            return bound.originDistance2[originIndex] * dd - dl * dl > bound.originReach2[originIndex] * dd &&
                   dd > 0.0 && !parallelToCut(d);
        }
        double l[3];
        if (originIndex >= 0) {
            l[0] = bound.originOffset[originIndex][0];
            l[1] = bound.originOffset[originIndex][1];
            l[2] = bound.originOffset[originIndex][2];
        } else {
            l[0] = static_cast<double>(local.origin.x) - bound.centre[0];
            l[1] = static_cast<double>(local.origin.y) - bound.centre[1];
            l[2] = static_cast<double>(local.origin.z) - bound.centre[2];
        }
        return lineMisses(l, d) && !parallelToCut(d);
    }
    // True when the line with offset l from the centre and direction d stays
    // farther from the centre than the radius, widened for rounding.
    bool lineMisses(const double l[3], const Vector3& d) const;
    // How far a line may pass from the centre and still meet what the bound
    // holds: the radius, rounding, and for a direction d longer than unit
    // length the stretch of spheres (see lineMisses).
    double boundReach(const double l[3], double dd) const;
    // True when d is exactly parallel to a plane of the bound's cuts, as that
    // plane computes it.
    bool parallelToCut(const Vector3& d) const;

    // The ray in the combination's frame (unchanged unless orientationApplied).
    Ray localRay(const Ray& ray) const {
        if (!orientationApplied) return ray;
        return {toLocal(ray.origin), transform(inverseOrientation, ray.direction)};
    }
    // The same for a ray from origin slot originIndex.
    Ray localRayFromOrigin(const Ray& ray, int originIndex) const {
        return {localOrigin[originIndex],
                orientationApplied ? transform(inverseOrientation, ray.direction) : ray.direction};
    }
    // The calling thread's active operand: the field on the serial thread,
    // the lane's scratch on a pool thread.
    ORV_primitiveBase*& active() {
        TraceScratch* s = laneScratch();
        return s != nullptr ? s->primitive : activeOperand;
    }
    // Before asking the operands: the active operand is operandA, the lists are empty.
    void startQuery(HitList& hits, HitList& hitsA, HitList& hitsB) {
        active() = operandA;
        reset(hits);
        reset(hitsA);
        reset(hitsB);
    }
    // Normal of the active operand; reverseRemoved flips operandB's normals.
    void activeNormal(const Vector3& point, Vector3& normal, bool reverseRemoved);
};
