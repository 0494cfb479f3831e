// "Executive Toy": a polished metal desk toy on a textured floor. Two posts
// hold a gimbal between short rods; its outer ring tips slowly about the rods
// while a rotor of crossed rings, axles and three purple balls spins inside
// it. One white light circles high above; the camera follows a recorded path.
#pragma once

#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_pointLight;
class ORV_primitiveCSGUnion;
class ORV_textureBitmap;

class sceneExectoy : public ORV_scene {
public:
    sceneExectoy();
    // Unregisters and destroys the floor image; the path and the base follow.
    ~sceneExectoy() override;

    // Floor, rotor, gimbal, posts, rods, light and the initial camera.
    void build() override;
    // Light, rotor spin, gimbal tilt and camera for scene time timeMs.
    void animate(int timeMs) override;

    CameraPath cameraPath;                      // played back by animate
    ORV_pointLight* pointLight = nullptr;       // the only light (owned by the base)
    ORV_textureBitmap* floorTexture = nullptr;  // image on the floor; owned
    ORV_primitiveCSGUnion* rotor = nullptr;     // spinning inner part of the gimbal
    ORV_primitiveCSGUnion* gimbal = nullptr;    // the whole gimbal, registered
};
