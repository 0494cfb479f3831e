/*
 * Construction ignores the scene pointer; construction and destruction do nothing.
 */
#include "primitives/objectcreator.h"

ORV_objectCreator::ORV_objectCreator(ORV_scene* /*owner*/) {}

ORV_objectCreator::~ORV_objectCreator() {}
