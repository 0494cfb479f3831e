// The scratch space of one thread's intersection queries. The caller makes
// one for each thread that traces and hands it to every query, so the
// geometry stays read-only while rays are traced.
#pragma once

#include "geometry/hitlist.h"

struct QueryContext {
    // The list a combination merges from: its first operand's answer, copied
    // out of the list the merge writes into. Merges do not nest (a merge
    // starts after both operands have answered), so one list is enough.
    HitList mergeSource;
};
