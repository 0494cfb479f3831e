// Difference of two solids: operandA with operandB removed. Surfaces of the
// removed solid show with reversed normals. Exact while operandB contributes
// one interval per ray.
#pragma once

#include "geometry/csgbase.h"

class ORV_primitiveCSGDiff final : public ORV_primitiveCSGBase {
public:
    ORV_primitiveCSGDiff() { kind = PrimitiveKind::Difference; }
    // operandB is not asked when operandA misses; operandA's intervals pass
    // unchanged when operandB misses.
    bool intersect(const Ray& ray, HitList& hits) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;
    // As the base, with operandB's normal reversed.
    void getNormal(const Vector3& point, Vector3& normal) override;

    // What is left of every a-interval after each b-interval on its own,
    // inserted sorted into out.
    static void merge(const HitList& a, const HitList& b, ORV_primitiveBase* operandA, ORV_primitiveBase* operandB,
                      HitList& out) {
        mergeLists<ORV_primitiveCSGDiff>(a, b, operandA, operandB, out);
    }
    // What the merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A, ORV_primitiveBase* B,
                              HitList& out);

    SetOperation setOperation() const override { return SetOperation::Difference; }

private:
    // Asks the operands with ask(operand, list) and combines their answers.
    template <class Ask>
    bool combine(const Ask& ask, HitList& hits);
};
