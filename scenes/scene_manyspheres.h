// The intro backdrop: a flat ring of one hundred small spheres in the colours
// of the spectrum around a spinning grey figure of five bars and six ball
// joints, one white light wandering above it, the camera on its path.
#pragma once

#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_pointLight;
class ORV_primitiveCSGUnion;

class sceneManySpheres : public ORV_scene {
public:
    sceneManySpheres();
    // The light goes with the base; primitives stay registered for the whole run.
    ~sceneManySpheres() override;

    // Flare image, camera path "12.zdf", the ring, the figure, the light, the first camera.
    void build() override;
    // Light, figure spin and camera for scene time timeMs (frozen while pauseAnimation is set).
    void animate(int timeMs) override;

    CameraPath cameraPath;                    // played back by animate
    ORV_pointLight* pointLight = nullptr;     // the only light; owned by the base
    ORV_primitiveCSGUnion* emblem = nullptr;  // root of the spinning figure

    // The time animate last used while not paused.
    int lastAnimTime = 0;
};
