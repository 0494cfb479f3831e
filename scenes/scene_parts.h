// Building blocks the scenes share: plain materials, placing primitives,
// unions, textures loaded and registered with the viewport, point lights,
// the path-driven camera and the paused animation clock.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vecmath.h"
#include "geometry/material.h"

class CameraPath;
class ORV_camera;
class ORV_pointLight;
class ORV_primitiveBase;
class ORV_primitiveCSGUnion;
class ORV_textureBitmap;
class ORV_scene;
class ORV_textureRegistry;

namespace sceneparts {

// A material of the given colour and ambient level with a white highlight colour.
ORV_material makeMaterial(ColorRGB color, float ambient);

// Identity orientation, the optional turns about x and then y, the position, applied.
void place(ORV_primitiveBase* p, float turnX, float turnY, const Vector3& position);

// A new union of a and b (it owns both); a is the active operand.
ORV_primitiveCSGUnion* unite(ORV_primitiveBase* a, ORV_primitiveBase* b);

// Loads an image of the data folder (name: "1.zdf") into the texture; a
// failure is reported as a problem of the scene ("Error loading texture",
// then the file and the cause) and leaves the texture without pixels.
bool loadTexture(ORV_scene& scene, ORV_textureBitmap* texture, const char* name);
// Loads an image of the data folder into a new texture (as loadTexture) and
// registers it with the scene's viewport, if any (the registration's result is ignored).
ORV_textureBitmap* loadRegistered(ORV_scene& scene, const char* name);
// Reads the camera path of the data folder (name: "10.zdf") and computes its
// tangents. A file that cannot be read, or is read but damaged, is reported
// as a problem of the scene ("Error reading file '...'", then the file and
// the cause); the path keeps what was read.
void loadPath(ORV_scene& scene, CameraPath& path, const char* name);
// Unregisters, destroys and clears one owned texture; nothing when it is null.
void dropTexture(ORV_textureRegistry* viewport, ORV_textureBitmap*& texture);

// Packed pixels of a size x size checker of square x square squares: even at
// the top left square, odd on the squares beside it.
std::vector<uint32_t> checkerPixels(int size, int square, uint32_t even, uint32_t odd);

// A new point light; the caller adds it to the scene.
ORV_pointLight* makeLight(const Vector3& position, ColorRGB color, float intensity, float attenuation, float range);

// Places the camera at the path's pose for timeMs.
void followPath(CameraPath& path, int timeMs, ORV_camera& camera);

// The animation time: lastTime while paused, else timeMs, which becomes lastTime.
int animationTime(bool paused, int& lastTime, int timeMs);

}  // namespace sceneparts
