// "Divevaz Odazodi", the show's fourth scene.
#pragma once

#include "raytracer/scene.h"

class sceneRainbow : public ORV_scene {
public:
    sceneRainbow();
    ~sceneRainbow() override;
    // Loads the flare image, then creates the scene's content.
    void build() override;
    // Moves camera, objects and lights for scene time timeMs.
    void animate(int timeMs) override;
};
