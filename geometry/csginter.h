// Intersection of two solids: inside where the ray is inside both operands.
// Exact for any number of intervals per operand. Operands are always asked
// with the general query, whatever query the combination answers.
#pragma once

#include "geometry/csgbase.h"

class ORV_primitiveCSGInter final : public ORV_primitiveCSGBase {
public:
    ORV_primitiveCSGInter() { kind = PrimitiveKind::Intersection; }
    // operandB is not asked when operandA misses.
    bool intersect(const Ray& ray, HitList& hits) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;

    // Overlap of every pair (a from a, b from b), inserted sorted into out.
    static void merge(const HitList& a, const HitList& b, ORV_primitiveBase* operandA, ORV_primitiveBase* operandB,
                      HitList& out) {
        mergeLists<ORV_primitiveCSGInter>(a, b, operandA, operandB, out);
    }
    // What the merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A, ORV_primitiveBase* B,
                              HitList& out);

    SetOperation setOperation() const override { return SetOperation::Intersection; }

private:
    // Asks the operands along the local ray and combines their answers.
    bool combine(const Ray& local, HitList& hits);
};
