// Union of two solids: inside wherever the ray is inside either operand.
// Exact while each operand contributes one interval per ray.
#pragma once

#include "geometry/csgbase.h"

class ORV_primitiveCSGUnion final : public ORV_primitiveCSGSet<ORV_primitiveCSGUnion> {
public:
    static constexpr PrimitiveKind KIND = PrimitiveKind::Union;

    // A merge of two answers is never empty (the check is not made).
    static constexpr bool EMPTY_IS_MISS = false;
    // Operands are asked with the query the combination was asked.
    static constexpr bool ASKS_FROM_ORIGIN = true;

    // What the merge makes of one a-interval against every b-interval, inserted
    // sorted into out.
    static void mergeInterval(float a0, float a1, const HitList& b, const ORV_primitiveBase* A,
                              const ORV_primitiveBase* B, HitList& out) {
        for (int j = 0; j < b.count; ++j) {
            const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
            if (b0 >= a0) {
                if (a1 >= b1) {
                    insertSorted(out, a0, a1, A, A);  // b inside a
                } else if (b0 <= a1) {
                    insertSorted(out, a0, b1, A, B);  // overlap, a first
                } else {
                    insertSorted(out, a0, a1, A, A);  // a before b
                    insertSorted(out, b0, b1, B, B);
                }
            } else {
                if (b1 >= a1) {
                    insertSorted(out, b0, b1, B, B);  // a inside b
                } else if (a0 <= b1) {
                    insertSorted(out, b0, a1, B, A);  // overlap, b first
                } else {
                    insertSorted(out, b0, b1, B, B);  // b before a
                    insertSorted(out, a0, a1, A, A);
                }
            }
        }
    }

    // Asks both operands with ask(operand, list) (both are always asked) and
    // combines their answers.
    template <class Ask>
    bool combine(const Ask& ask, HitList& hits, QueryContext& context) const;
    // The rest of combine once operandA has answered into hits (found: it
    // reported intervals): operandB's answer alone when operandA has none,
    // else both merged.
    template <class Ask>
    bool afterOperandA(bool found, const Ask& ask, HitList& hits, QueryContext& context) const {
        if (found) return mergeOperandB<ORV_primitiveCSGUnion>(ask, hits, context);
        reset(hits);
        if (ask(operandB, hits)) {
            recordActive(hits, hits, operandB);
            return true;
        }
        reset(hits);
        return false;
    }
};
