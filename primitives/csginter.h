// Intersection of two solids: inside where the ray is inside both operands.
// Exact for any number of intervals per operand. Operands are always asked
// with the general query, whatever query the combination answers.
#pragma once

#include "primitives/csgbase.h"

class ORV_primitiveCSGInter : public ORV_primitiveCSGBase {
public:
    // operandB is not asked when operandA misses.
    bool intersect(const Ray& ray, HitList& hits) override;
    bool intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex) override;
    bool intersectEye(const Ray& ray, int x, int y, HitList& hits) override;

    // Overlap of every pair (a from a, b from b), inserted sorted into out.
    static void merge(const HitList& a, const HitList& b, ORV_primitiveBase* operandA, ORV_primitiveBase* operandB,
                      HitList& out);

public:
    SetOperation setOperation() const override { return SetOperation::Intersection; }

private:
    // What merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, ORV_primitiveBase* A, ORV_primitiveBase* B,
                              HitList& out);
    // hits = merge(hits, b): a single interval is merged straight from a
    // copy of its two ends, longer lists from a copy of the list (kept out
    // of the query's own stack frame).
    static void mergeInPlace(HitList& hits, const HitList& b, ORV_primitiveBase* A, ORV_primitiveBase* B) {
        if (hits.count == 1) {
            const float a0 = hits.entries[0].entry, a1 = hits.entries[0].exit;
            reset(hits);
            mergeInterval(a0, a1, b, A, B, hits);
            return;
        }
        mergeFromCopy(hits, b, A, B);
    }
    static void mergeFromCopy(HitList& hits, const HitList& b, ORV_primitiveBase* A, ORV_primitiveBase* B);
    // Asks the operands along the local ray and combines their answers.
    bool combine(const Ray& local, HitList& hits);
};
