// "Redud Izud", the show's second scene.
#pragma once

#include "raytracer/scene.h"

class sceneRefractSphere : public ORV_scene {
public:
    sceneRefractSphere();
    ~sceneRefractSphere() override;
    // Loads the flare image, then creates the scene's content.
    void build() override;
    // Moves camera, objects and lights for scene time timeMs.
    void animate(int timeMs) override;
};
