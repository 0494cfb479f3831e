// Builds the compound solids of the scenes (capped cylinders, sphere slices,
// tubes, rings, boxes, pyramids) from primitives and CSG combinations.
#pragma once

class ORV_scene;

class ORV_objectCreator {
public:
    // Bound to the scene that embeds it; the creator keeps no state.
    explicit ORV_objectCreator(ORV_scene* owner);
    virtual ~ORV_objectCreator();
};
