// Solid half-space (local y >= 0, outward normal (0, -1, 0)). Placeholder
// declaration so the scene and the shading compile; the full class replaces it.
#pragma once

#include "primitives/primitive.h"

class ORV_primitivePlane : public ORV_primitiveBase {};
