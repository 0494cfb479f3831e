// ORV_scene: lists, lights, the flare image and the frame set-up.
#include "tracer/scene.h"

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "geometry/cameraview.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "geometry/primitive.h"
#include "geometry/sphere.h"
#include "surface/bumpmap.h"
#include "surface/texture.h"
#include "tracer/light.h"

static const char* const FLARE_IMAGE = "7.zdf";  // in the data folder

ORV_scene::ORV_scene() : fogColor{0.0f, 0.0f, 0.0f}, fogDistance(0.0f), fogInverse(0.0f), objectCreator(this) {
    setIdentity(viewMatrix);
}

ORV_scene::~ORV_scene() {
    // Lights first, then the flare image; the recorded path and the list
    // storage go with the members. Registered primitives are not ours.
    for (int i = 0; i < lights.count; ++i) delete lights[i];
    if (flareTexture != nullptr) {
        if (viewport != nullptr) viewport->unregisterTexture(flareTexture);
        delete flareTexture;
        flareTexture = nullptr;
    }
}

void ORV_scene::setViewport(ORV_textureRegistry* registry) { viewport = registry; }

void ORV_scene::reportProblem(const std::string& text, const std::string& file) { reported.push_back({text, file}); }

void ORV_scene::build() {
    if (viewport == nullptr) {
        reportProblem("Can't load and register light/flare texture because viewport not set yet!");
        return;
    }
    flareTexture = new ORV_textureBitmap();
    const std::string path = dataFile(FLARE_IMAGE);
    FileError error;
    if (!flareTexture->loadImage(path.c_str(), &error)) {
        reportProblem(fileMessage("Error loading light texture file!", ROLE_FLARE_IMAGE, path.c_str(), error), path);
        delete flareTexture;
        flareTexture = nullptr;
    }
    // Registered even when null: the viewport accepts that.
    viewport->registerTexture(flareTexture);
}

void ORV_scene::reserved() {}

void ORV_scene::animate(int /*timeMs*/) {}

void ORV_scene::addSphere(ORV_primitiveSphere* sphere) {
    objects.append(sphere);
    spheres.append(sphere);
}

void ORV_scene::addPlane(ORV_primitivePlane* plane) {
    objects.append(plane);
    planes.append(plane);
}

void ORV_scene::addObject(ORV_primitiveBase* object) {
    objects.append(object);
    generalObjects.append(object);
}

void ORV_scene::addLight(ORV_pointLight* light) {
    if (lights.count < MAX_LIGHTS) {
        lights.append(light);
        return;
    }
    reportProblem("Attempted to add too many lights!");
}

void ORV_scene::prepareFrameSetup(int timeMs, CameraView* view) {
    // Fog reciprocal before animate: a change made there counts from the next frame.
    fogInverse = fogDistance > 0.0f ? 1.0f / fogDistance : 0.0f;
    animate(timeMs);
    animateBumpmaps(timeMs);
    frameCounter++;
    // Camera matrix from a copy of the orientation (toMatrix normalises its argument).
    Quaternion q;
    camera.getRotation(q);
    toMatrix(q, viewMatrix);
    Vector3 eye;
    camera.getEyePosition(eye);
    if (view != nullptr) view->setCamera(eye, viewMatrix);
    // Per-frame caches: origin 0 is the eye, origin j + 1 light j.
    for (int i = 0; i < objects.count; ++i) {
        ORV_primitiveBase* object = objects[i];
        object->prepareFrame(eye, viewMatrix, view);
        object->prepareOrigin(eye, 0);
        for (int j = 0; j < lights.count; ++j) object->prepareOrigin(lights[j]->position, j + 1);
    }
    // The sphere rows cover every grid row the view's eye rays reach.
    const int gridRows = view != nullptr ? view->height + GRID_OVERHANG + 1 : 0;
    tables.make(planes, spheres, generalObjects, lights, gridRows);
}

void ORV_scene::animateBumpmaps(int timeMs) {
    for (int i = 0; i < objects.count; ++i) {
        ORV_material* m = &objects[i]->material;
        ORV_bumpmapAnimated* animated = m->bumpmap != nullptr ? m->bumpmap->animated() : nullptr;
        if (animated != nullptr) animated->animate(timeMs);
    }
}
