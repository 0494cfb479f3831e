// The intro backdrop behind the logo and the title.
#pragma once

#include "raytracer/scene.h"

class sceneManySpheres : public ORV_scene {
public:
    sceneManySpheres();
    ~sceneManySpheres() override;
    // Loads the flare image, then creates the scene's content.
    void build() override;
    // Moves camera, objects and lights for scene time timeMs.
    void animate(int timeMs) override;
};
