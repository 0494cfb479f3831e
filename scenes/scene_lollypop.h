// "Rarav Ovuvazuzi": a lollipop on a textured floor. A textured stick runs
// into a red, glossy, bump-mapped ball broken in two by a spherical cut; one
// white light wanders above it and the camera flies along its path. The
// keyboard controls act while it runs.
#pragma once

#include "tracer/camerapath.h"
#include "tracer/scene.h"

class ORV_pointLight;
class ORV_textureBitmap;
class ORV_bumpmapBitmap;

class sceneLollypop : public ORV_scene {
public:
    sceneLollypop();
    // Unregisters and destroys the floor, candy and stick textures (in that
    // order), destroys the bump map, then the path and the base part.
    ~sceneLollypop() override;

    // Flare image, camera path "11.zdf", textures, floor, stick, the two ball
    // pieces, the light and the first camera.
    void build() override;
    // Light and camera for scene time timeMs, then the keyboard controls.
    void animate(int timeMs) override;

    CameraPath cameraPath;                      // played back by animate
    ORV_pointLight* pointLight = nullptr;       // the only light; owned by the base
    ORV_textureBitmap* floorTexture = nullptr;  // "data/2.zdf"; owned, registered
    ORV_textureBitmap* candyTexture = nullptr;  // "data/3.zdf"; owned, registered
    ORV_textureBitmap* stickTexture = nullptr;  // "data/1.zdf"; owned, registered
    ORV_bumpmapBitmap* candyBumpmap = nullptr;  // "data/4.zdf"; owned
};
