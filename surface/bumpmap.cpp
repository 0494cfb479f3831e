#include "surface/bumpmap.h"

ORV_bumpmapBase::~ORV_bumpmapBase() {}
