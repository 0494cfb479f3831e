// Base of the constructive-solid-geometry combinations: two owned operands
// (any primitives, combinations included), an optional bounding sphere and
// the operand whose surface was found first along the last ray (per thread;
// the operands' interval lists live on the stack of each query). Normal, colour and material queries are forwarded
// to that operand. The set operation itself is left to the subclasses.
#pragma once

#include "primitives/primitive.h"

class ORV_primitiveSphere;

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
    // Caches the origin in the combination's frame and forwards it.
    void prepareOrigin(const Vector3& origin, int originIndex) override;
    bool intersect(const Ray& ray, HitList& hits) override = 0;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override = 0;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override = 0;
    // True without a bounding sphere; else the sphere's query from the cached
    // origin (which appends its interval to hits).
    virtual bool boundsHitFromOrigin(const Ray& ray, HitList& hits, int originIndex);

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

protected:
    // The ray in the combination's frame (unchanged unless orientationApplied).
    Ray localRay(const Ray& ray) const;
    // The same for a ray from origin slot originIndex.
    Ray localRayFromOrigin(const Ray& ray, int originIndex) const;
    // The calling thread's active operand: the field on the serial thread,
    // the lane's scratch on a pool thread.
    ORV_primitiveBase*& active() {
        TraceScratch* s = laneScratch();
        return s != nullptr ? s->primitive : activeOperand;
    }
    // Before asking the operands: the active operand is operandA, the lists are empty.
    void startQuery(HitList& hits, HitList& hitsA, HitList& hitsB);
    // Normal of the active operand; reverseRemoved flips operandB's normals.
    void activeNormal(const Vector3& point, Vector3& normal, bool reverseRemoved);
};
