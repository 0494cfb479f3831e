/*
 * Merges one interval of the union's operandA with each interval of operandB, inserting sorted the
 * covering span of every overlapping pair and both spans of every disjoint one, tagged with the
 * operand whose surface bounds each end.
 */
#include "geometry/csgunion.h"

void ORV_primitiveCSGUnion::mergeInterval(float a0, float a1, const HitList& b, const ORV_primitiveBase* A,
                                          const ORV_primitiveBase* B, HitList& out) {
    for (int j = 0; j < b.count; ++j) {
        const float b0 = b.entries[j].entry, b1 = b.entries[j].exit;
        if (b0 >= a0) {
            if (a1 >= b1) {
                insertSorted(out, a0, a1, A, A);  // b inside a
            } else if (b0 <= a1) {
                // a = [1, 5], b = [3, 8] gives [1, 8], entered through A, left through B.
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
