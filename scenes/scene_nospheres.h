// "Cliche", the show's last scene, under the credits.
#pragma once

#include "raytracer/scene.h"

class sceneNoSpheres : public ORV_scene {
public:
    sceneNoSpheres();
    ~sceneNoSpheres() override;
    // Loads the flare image, then creates the scene's content.
    void build() override;
    // Moves camera, objects and lights for scene time timeMs.
    void animate(int timeMs) override;
};
