// "Redud Izud": a glass column crowned by four green textured balls on a
// floor of white and green squares; a glass bird circles the column, bobbing
// and beating its wings; two lights circle high above; the camera flies along
// its path. The keyboard controls act while it runs.
#pragma once

#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_pointLight;
class ORV_primitiveCSGUnion;
class ORV_primitiveCSGDiff;

class sceneRefractSphere : public ORV_scene {
public:
    sceneRefractSphere();
    // The path, then the base part (which destroys the lights).
    ~sceneRefractSphere() override;

    // Flare image, camera path "15.zdf", checker floor, bird, column, crown,
    // the two lights and the first camera.
    void build() override;
    // Lights, bird and camera for scene time timeMs (frozen while
    // pauseAnimation is set), then the keyboard controls.
    void animate(int timeMs) override;
    // Places the bird on its circle and beats its wings for scene time timeMs.
    void poseBird(int timeMs);

    CameraPath cameraPath;                       // played back by animate
    ORV_pointLight* pointLight = nullptr;        // white; owned by the base
    ORV_pointLight* secondLight = nullptr;       // green-blue; owned by the base
    ORV_primitiveCSGUnion* birdBody = nullptr;   // body and head
    ORV_primitiveCSGUnion* birdWings = nullptr;  // both wings and the beak
    ORV_primitiveCSGDiff* leftWing = nullptr;    // on the bird's local -z side
    ORV_primitiveCSGDiff* rightWing = nullptr;   // on the bird's local +z side

    // The time animate last used while not paused.
    int lastAnimTime = 0;
};
