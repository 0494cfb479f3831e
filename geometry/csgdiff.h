// Difference of two solids: operandA with operandB removed. Surfaces of the
// removed solid show with reversed normals. Exact while operandB contributes
// one interval per ray.
#pragma once

#include "geometry/csgbase.h"

class ORV_primitiveCSGDiff final : public ORV_primitiveCSGSet<ORV_primitiveCSGDiff> {
public:
    static constexpr PrimitiveKind KIND = PrimitiveKind::Difference;

    // Nothing left after the removal: a miss.
    static constexpr bool EMPTY_IS_MISS = true;
    static constexpr bool ASKS_FROM_ORIGIN = true;

    // What the merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, const ORV_primitiveBase* A,
                              const ORV_primitiveBase* B, HitList& out) {
        for (int j = 0; j < b.count; ++j) {
            const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
            if (b0 >= a0) {
                if (a1 >= b1) {
                    insertSorted(out, a0, b0, A, B);  // b inside a: two pieces
                    insertSorted(out, b1, a1, B, A);
                } else if (b0 <= a1) {
                    insertSorted(out, a0, b0, A, B);  // b covers the end of a
                } else {
                    insertSorted(out, a0, a1, A, A);  // disjoint
                }
            } else {
                if (b1 >= a1) {
                    // b covers a: nothing left
                } else if (a0 <= b1) {
                    insertSorted(out, b1, a1, B, A);  // b covers the start of a
                } else {
                    insertSorted(out, a0, a1, A, A);  // disjoint
                }
            }
        }
    }

    // Asks the operands with ask(operand, list) and combines their answers:
    // operandB is not asked when operandA misses, and operandA's intervals
    // pass unchanged when operandB misses.
    template <class Ask>
    bool combine(const Ask& ask, HitList& hits, QueryContext& context) const;
    // The rest of combine once operandA has answered into hits (found: it
    // reported intervals).
    template <class Ask>
    bool afterOperandA(bool found, const Ask& ask, HitList& hits, QueryContext& context) const {
        if (!found) {
            reset(hits);
            return false;
        }
        return mergeOperandB<ORV_primitiveCSGDiff>(ask, hits, context);
    }
};
