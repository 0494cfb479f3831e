// The query entry points of the three set operations, made once.
#include "geometry/csgqueries.h"

template class ORV_primitiveCSGSet<ORV_primitiveCSGUnion>;
template class ORV_primitiveCSGSet<ORV_primitiveCSGInter>;
template class ORV_primitiveCSGSet<ORV_primitiveCSGDiff>;
