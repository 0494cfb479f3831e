/*
 * Helpers the scenes call while building and animating. The loaders report a failed file through
 * the scene's reportProblem and carry on, so a scene still builds without its data. A texture from
 * loadRegistered stays registered with the viewport until dropTexture unregisters and deletes it,
 * so each scene's destructor drops every texture it loaded. In animate, the scenes call
 * animationTime first and then followPath.
 */
#include "scenes/scene_parts.h"

#include <string>

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "geometry/csgunion.h"
#include "surface/texture.h"
#include "tracer/camera.h"
#include "tracer/camerapath.h"
#include "tracer/light.h"
#include "tracer/scene.h"

namespace sceneparts {

ORV_material makeMaterial(ColorRGB color, float ambient) {
    ORV_material m;
    m.color = color;
    m.specularColor = {1.0f, 1.0f, 1.0f};
    m.ambient = ambient;
    return m;
}

void place(ORV_primitiveBase* p, float turnX, float turnY, const Vector3& position) {
    setIdentity(p->orientation);
    if (turnX != 0.0f) p->rotateX(turnX);
    if (turnY != 0.0f) p->rotateY(turnY);
    p->position = position;
    p->applyOrientation();
}

ORV_primitiveCSGUnion* unite(ORV_primitiveBase* a, ORV_primitiveBase* b) {
    ORV_primitiveCSGUnion* u = new ORV_primitiveCSGUnion();
    u->operandA = a;
    u->operandB = b;
    return u;
}

bool loadTexture(ORV_scene& scene, ORV_textureBitmap* texture, const char* name) {
    const std::string path = dataFile(name);
    FileError error;
    if (texture->loadImage(path.c_str(), &error)) return true;
    scene.reportProblem(fileMessage("Error loading texture", ROLE_TEXTURE, path.c_str(), error), path);
    return false;
}

ORV_textureBitmap* loadRegistered(ORV_scene& scene, const char* name) {
    ORV_textureBitmap* texture = new ORV_textureBitmap();
    // The result is ignored: the texture is registered and returned even without pixels, so its
    // owner must still drop it.
    loadTexture(scene, texture, name);
    if (scene.viewport != nullptr) scene.viewport->registerTexture(texture);
    return texture;
}

void loadPath(ORV_scene& scene, CameraPath& path, const char* name) {
    FileError error;
    path.load(dataFolder().c_str(), name, &error);
    // Tangents are computed before the error is checked, so they cover whatever the path kept.
    path.computeTangents();
    if (!error.failed()) return;
    const std::string file = dataFile(name);
    const std::string firstLine = "Error reading file '" + file + "'";
    scene.reportProblem(fileMessage(firstLine.c_str(), ROLE_CAMERA_PATH, file.c_str(), error), file);
}

void dropTexture(ORV_textureRegistry* viewport, ORV_textureBitmap*& texture) {
    if (texture == nullptr) return;
    // Unregistering before the delete keeps the viewport from holding a freed pointer; clearing
    // the reference makes a second call do nothing.
    if (viewport != nullptr) viewport->unregisterTexture(texture);
    delete texture;
    texture = nullptr;
}

std::vector<uint32_t> checkerPixels(int size, int square, uint32_t even, uint32_t odd) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<size_t>(y) * size + x] = (x / square + y / square) % 2 == 0 ? even : odd;
    return pixels;
}

ORV_pointLight* makeLight(const Vector3& position, ColorRGB color, float intensity, float attenuation, float range) {
    ORV_pointLight* light = new ORV_pointLight();
    light->setPosition(position);
    light->lightColor = color;
    light->setIntensity(intensity);
    light->setAttenuation(attenuation);
    light->setRange(range);
    return light;
}

void followPath(CameraPath& path, int timeMs, ORV_camera& camera) {
    PathKey key;
    path.evaluate(timeMs, key);
    camera.setOrientation(key.orientation);
    camera.setPosition(key.position);
}

int animationTime(bool paused, int& lastTime, int timeMs) {
    // lastTime stays unchanged while paused, so on resume the time jumps straight to the new
    // timeMs.
    if (paused) return lastTime;
    lastTime = timeMs;
    return timeMs;
}

}  // namespace sceneparts
