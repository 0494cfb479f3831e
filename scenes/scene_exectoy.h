// "Executive Toy", the show's third scene.
#pragma once

#include "raytracer/scene.h"

class sceneExectoy : public ORV_scene {
public:
    sceneExectoy();
    ~sceneExectoy() override;
    // Loads the flare image, then creates the scene's content.
    void build() override;
    // Moves camera, objects and lights for scene time timeMs.
    void animate(int timeMs) override;
};
