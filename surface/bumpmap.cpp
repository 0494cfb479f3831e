/*
 * Constructing any bump map fills the shared normal table, once only.
 */
#include "surface/bumpmap.h"

#include "surface/normaltable.h"

ORV_bumpmapBase::ORV_bumpmapBase() { fillNormalTable(); }

ORV_bumpmapBase::~ORV_bumpmapBase() = default;
