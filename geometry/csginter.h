// Intersection of two solids: inside where the ray is inside both operands.
// Exact for any number of intervals per operand. Operands are always asked
// with the general query, whatever query the combination answers.
#pragma once

#include "geometry/csgbase.h"

class ORV_primitiveCSGInter final : public ORV_primitiveCSGSet<ORV_primitiveCSGInter> {
public:
    static constexpr PrimitiveKind KIND = PrimitiveKind::Intersection;

    // Operands that overlap nowhere: a miss.
    static constexpr bool EMPTY_IS_MISS = true;
    static constexpr bool ASKS_FROM_ORIGIN = false;

    // What the merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, const ORV_primitiveBase* A,
                              const ORV_primitiveBase* B, HitList& out) {
        for (int j = 0; j < b.count; ++j) {
            const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
            if (b0 >= a0) {
                if (a1 >= b1)
                    insertSorted(out, b0, b1, B, B);  // b inside a
                else if (b0 <= a1)
                    insertSorted(out, b0, a1, B, A);  // overlap, a first
                // else disjoint
            } else {
                if (b1 >= a1)
                    insertSorted(out, a0, a1, A, A);  // a inside b
                else if (a0 <= b1)
                    insertSorted(out, a0, b1, A, B);  // overlap, b first
                // else disjoint
            }
        }
    }

    // Asks the operands with ask(operand, list) and combines their answers;
    // operandB is not asked when operandA misses.
    template <class Ask>
    bool combine(const Ask& ask, HitList& hits, QueryContext& context) const;
};
