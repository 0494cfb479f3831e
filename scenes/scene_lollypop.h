// "Rarav Ovuvazuzi", the show's first scene.
#pragma once

#include "raytracer/scene.h"

class sceneLollypop : public ORV_scene {
public:
    sceneLollypop();
    ~sceneLollypop() override;
    // Loads the flare image, then creates the scene's content.
    void build() override;
    // Moves camera, objects and lights for scene time timeMs.
    void animate(int timeMs) override;
};
