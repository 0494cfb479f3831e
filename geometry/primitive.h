// The interface of every renderable solid, and the base class that gives
// every operation a neutral default. A primitive is defined in a local frame
// (orientation, its inverse, position), answers intersection queries with
// entry/exit intervals, and caches origin-dependent terms for up to 64 ray
// origins per frame (slot 0 the eye, slot j + 1 light j). Only the frame
// set-up writes into a primitive: queries and shading are const, and what
// shading needs of a query travels in the caller's hit list and SurfaceHit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vecmath.h"
#include "geometry/hitlist.h"
#include "geometry/material.h"
#include "geometry/originslots.h"
#include "geometry/querycontext.h"

class CameraView;

// See ORV_primitiveBase::worldBall.
constexpr double WORLD_BALL_UNIT = 1.0e-6;
constexpr double WORLD_BALL_SLACK = 0.01;
// How far from a rotation a frame may be for its world ball (lengths kept to
// about this share).
constexpr double WORLD_BALL_ROTATION = 1.0e-6;

// A plane a world ball relies on: the ball does not hold for rays whose
// direction d has |n . d| <= limit.
struct WorldCut {
    float n[3];
    float limit;
};

// True when d is near parallel to one of cuts[first .. first + count - 1]
// (a NaN product counts as near).
inline bool nearParallelToCut(const std::vector<WorldCut>& cuts, int first, int count, const Vector3& d) {
    for (int k = first; k < first + count; ++k) {
        const WorldCut& c = cuts[static_cast<size_t>(k)];
        if (!(std::fabs(c.n[0] * d.x + c.n[1] * d.y + c.n[2] * d.z) > c.limit)) return true;
    }
    return false;
}

// What a primitive is, fixed when it is made: the engine's own kinds, which
// combinations call directly instead of through the virtual table and whose
// bounds the engine finds; Other for any other primitive.
enum class PrimitiveKind : uint8_t { Other, Sphere, Plane, Cylinder, Union, Intersection, Difference };

// True for the kinds of the CSG combinations.
inline bool isCombination(PrimitiveKind kind) {
    return kind == PrimitiveKind::Union || kind == PrimitiveKind::Intersection || kind == PrimitiveKind::Difference;
}

// The surface a ray met first on a registered primitive, as shading reads
// it: the query's record, and what getNormal works out for getColor.
struct SurfaceHit {
    const ORV_primitiveBase* primitive = nullptr;  // the registered primitive the search kept
    SurfaceRecord record = {0, {0.0f, 0.0f}};      // left by its query (HitList::surface)
    Vector3 local = {0.0f, 0.0f, 0.0f};            // sphere: local unit normal; cylinder: local point
};

class ORV_primitiveBase {
public:
    // Identity placement, default material, kind Other; calls the base updateGeometry.
    ORV_primitiveBase();
    virtual ~ORV_primitiveBase();

    // Every primitive made with new comes from here. The scenes' primitives
    // live until the program ends and are never deleted; leak checkers are
    // told so by this function's name (scripts/lsan-suppressions.txt).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Copies every value of the given material into the own one; returns the own material.
    virtual ORV_material* setMaterial(const ORV_material& source);
    // The material of the surface of a hit (a combination's is that of the
    // operand its query took).
    const ORV_material* getMaterial(const SurfaceHit& hit) const { return materialOn(hit.record.operandPath); }
    // Recomputes geometry derived from `orientation`; called by applyOrientation.
    virtual void updateGeometry();
    // General ray query (reflected, refracted, shadow rays; any origin). Appends
    // intervals to hits (the caller resets it), records the surface in
    // hits.surface, and returns true when it wrote any.
    virtual bool intersect(const Ray& ray, HitList& hits, QueryContext& context) const;
    // World normal at the surface point of a hit; leaves in hit.local what
    // getColor reads. Called before getColor.
    void getNormal(SurfaceHit& hit, const Vector3& point, Vector3& normal) const {
        normalOn(hit, hit.record.operandPath, point, normal);
    }
    // Colour, surface coordinates and seam flag at the point of a hit, after getNormal.
    void getColor(const SurfaceHit& hit, ColorRGB& color, float uv[2], bool& seam) const {
        colorOn(hit, hit.record.operandPath, color, uv, seam);
    }
    // Once per frame before any ray: eye, camera-to-world matrix, the view
    // of the screen (null: no screen, nothing culled by it).
    virtual void prepareFrame(const Vector3& eye, const Matrix3& viewMatrix, const CameraView* view);
    // Once per frame and origin slot, after prepareFrame: caches origin terms.
    virtual void prepareOrigin(const Vector3& origin, int originIndex);
    // Like intersect, for a ray starting at the cached origin originIndex (ray.origin unread).
    virtual bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex, QueryContext& context) const;
    // Eye ray through grid point (x, y) of this frame (origin slot 0).
    virtual bool intersectEye(const Ray& ray, int x, int y, HitList& hits, QueryContext& context) const;
    // A ball in world space outside which the general query finds nothing
    // this frame (after prepareFrame): a ray from o whose direction d has
    // |d|^2 within WORLD_BALL_UNIT of 1, whose line passes the centre farther
    // than radius + WORLD_BALL_SLACK * (|o - centre| + radius) and that is not
    // near parallel to any of the planes appended to cuts gets no interval.
    // False when the primitive has no such ball.
    virtual bool worldBall(double centre[3], double& radius, std::vector<WorldCut>& cuts) const;

    // The operations behind getMaterial, getNormal and getColor. path: the
    // operand bits of the hit's record from this primitive down (a
    // combination reads bit 0 and hands the rest to its operand).
    virtual const ORV_material* materialOn(uint64_t path) const;
    virtual void normalOn(SurfaceHit& hit, uint64_t path, const Vector3& point, Vector3& normal) const;
    virtual void colorOn(const SurfaceHit& hit, uint64_t path, ColorRGB& color, float uv[2], bool& seam) const;

    // Turn the primitive about its own current local axis (radians); take
    // effect for intersections after applyOrientation.
    void rotateX(float a);
    void rotateY(float a);
    void rotateZ(float a);
    // inverseOrientation = inverse of orientation; updateGeometry; orientationApplied = true.
    void applyOrientation();
    // A world point in the local frame: inverseOrientation * (p - position).
    Vector3 toLocal(const Vector3& p) const {
        return transform(inverseOrientation, {p.x - position.x, p.y - position.y, p.z - position.z});
    }

    bool castsShadows = true;               // false: ignored by shadow rays
    bool shaded = true;                     // false: shown unlit at its own colour
    Matrix3 orientation;                    // local to world
    Matrix3 inverseOrientation;             // world to local, as of the last applyOrientation
    Vector3 position = {0.0f, 0.0f, 0.0f};  // world position of the local origin
    ORV_material material;                  // own material, embedded
    bool orientationApplied = false;

    // What the primitive is.
    PrimitiveKind kind() const { return primitiveKind; }

protected:
    // The same for the engine's own kinds.
    explicit ORV_primitiveBase(PrimitiveKind kind);

private:
    const PrimitiveKind primitiveKind;
};

// The primitive that marks a sample whose eye ray hit nothing. Never
// registered or queried; only its address and its material's are used.
extern ORV_primitiveBase missMarker;
