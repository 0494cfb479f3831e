// "Cliche": a glossy purple ball with a carved hollow, a red crescent and two
// white rings bobs above a checkered floor that fades into purple fog, beside
// a rounded sign on a post. One white light wanders above; the camera follows
// a recorded path. The credits scroll over this scene.
#pragma once

#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_pointLight;
class ORV_primitiveCSGUnion;
class ORV_textureBitmap;

class sceneNoSpheres : public ORV_scene {
public:
    sceneNoSpheres();
    // Unregisters and destroys the checker and the sign image; the path and
    // the base follow.
    ~sceneNoSpheres() override;

    // Checker floor, figure, post, sign, light, fog and the initial camera.
    void build() override;
    // Light, the figure's bob and camera for scene time timeMs (held while
    // the animation is paused).
    void animate(int timeMs) override;

    // The time animate last used while not paused.
    int lastAnimTime = 0;

    CameraPath cameraPath;                      // played back by animate
    ORV_pointLight* pointLight = nullptr;       // the only light (owned by the base)
    ORV_textureBitmap* floorTexture = nullptr;  // generated checker image; owned
    ORV_textureBitmap* signTexture = nullptr;   // image on the sign; owned
    ORV_primitiveCSGUnion* figure = nullptr;    // the bobbing ball with rings and crescent
};
