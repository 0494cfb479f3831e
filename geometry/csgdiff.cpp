#include "geometry/csgdiff.h"

void ORV_primitiveCSGDiff::mergeInterval(float a0, float a1, const HitList& b, const ORV_primitiveBase* A,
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
