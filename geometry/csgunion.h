// Union of two solids: inside wherever the ray is inside either operand.
// Exact while each operand contributes one interval per ray.
#pragma once

#include "geometry/csgbase.h"

class ORV_primitiveCSGUnion final : public ORV_primitiveCSGBase {
public:
    ORV_primitiveCSGUnion() { kind = PrimitiveKind::Union; }
    // Both operands are always asked.
    bool intersect(const Ray& ray, HitList& hits) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;

    // Union of every pair (a from a, b from b) on its own, inserted sorted into out.
    static void merge(const HitList& a, const HitList& b, ORV_primitiveBase* operandA, ORV_primitiveBase* operandB,
                      HitList& out) {
        mergeLists<ORV_primitiveCSGUnion>(a, b, operandA, operandB, out);
    }
    // What the merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A, ORV_primitiveBase* B,
                              HitList& out);

    SetOperation setOperation() const override { return SetOperation::Union; }

private:
    // Asks both operands with ask(operand, list) and combines their answers.
    template <class Ask>
    bool combine(const Ask& ask, HitList& hits);
};
