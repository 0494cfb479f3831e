// ORV_scene: lists, lights, the flare image, the frame set-up and the frame
// entry points.
#include "tracer/scene.h"

#include <algorithm>

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "geometry/material.h"
#include "geometry/plane.h"
#include "geometry/primitive.h"
#include "geometry/sphere.h"
#include "surface/bumpmap.h"
#include "surface/texture.h"
#include "tracer/flares.h"
#include "tracer/light.h"
#include "tracer/renderer.h"
#include "tracer/shading.h"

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

void ORV_scene::reportProblem(const std::string& text, const std::string& file) { problems.push_back({text, file}); }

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

void ORV_scene::renderFrame(int timeMs) {
    prepareFrameSetup(timeMs);
    if (renderer == nullptr) return;
    Vector3 eye;
    camera.getEyePosition(eye);
    Ray eyeRay;
    eyeRay.origin = eye;
    eyeRay.direction = {0.0f, 0.0f, 1.0f};
    renderer->renderScreen(*this, eyeRay);
    if (flaresEnabled) drawFlares(*this, *renderer, eye);
}

void ORV_scene::reserved() {}

void ORV_scene::animate(int /*timeMs*/) {}

void ORV_scene::renderPixel(int timeMs, int x, int y) {
    prepareFrameSetup(timeMs);
    if (renderer == nullptr) return;
    Ray eyeRay;
    camera.getEyePosition(eyeRay.origin);
    eyeRay.direction = {0.0f, 0.0f, 1.0f};
    renderer->sampleGridPoint(*this, renderer->callerContext(), eyeRay, x, y);
}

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

void ORV_scene::prepareFrameSetup(int timeMs) {
    rayCounters = RayCounters();
    // Fog reciprocal before animate: a change made there counts from the next frame.
    fogInverse = fogDistance > 0.0f ? 1.0f / fogDistance : 0.0f;
    animate(timeMs);
    animateBumpmaps(timeMs);
    frameCounter++;
    // No sample of an earlier frame or another scene counts in this one.
    if (renderer != nullptr) renderer->startFrame(blockSize);
    // Camera matrix from a copy of the orientation (toMatrix normalises its argument).
    Quaternion q;
    camera.getRotation(q);
    toMatrix(q, viewMatrix);
    Vector3 eye;
    camera.getEyePosition(eye);
    CameraView* view = renderer != nullptr ? &renderer->view : nullptr;
    if (view != nullptr) view->setCamera(eye, viewMatrix);
    // Per-frame caches: origin 0 is the eye, origin j + 1 light j.
    for (int i = 0; i < objects.count; ++i) {
        ORV_primitiveBase* object = objects[i];
        object->prepareFrame(eye, viewMatrix, view);
        object->prepareOrigin(eye, 0);
        for (int j = 0; j < lights.count; ++j) object->prepareOrigin(lights[j]->position, j + 1);
    }
}

void ORV_scene::beginBlockWalk(int gridRows) {
    // The shadow casters of this frame, gathered once for every shadow ray.
    walk.shadowCasters.clear();
    for (int i = 0; i < planes.count; ++i)
        if (planes[i]->castsShadows) walk.shadowCasters.push_back(planes[i]);
    for (int i = 0; i < spheres.count; ++i)
        if (spheres[i]->castsShadows) walk.shadowCasters.push_back(spheres[i]);
    for (int i = 0; i < generalObjects.count; ++i)
        if (generalObjects[i]->castsShadows) walk.shadowCasters.push_back(generalObjects[i]);
    prepareCasterCones(*this);
    prepareObjectBalls(*this);
    sortSpheresIntoRows(gridRows);
    walk.running = true;
}

void ORV_scene::sortSpheresIntoRows(int gridRows) {
    walk.sphereRowStart.clear();  // no rows: the searches walk the whole list
    if (gridRows <= 1) return;
    const int rows = gridRows;
    walk.sphereRowStart.assign(static_cast<size_t>(rows) + 1, 0);
    // The rows of each sphere: its rectangle's, or all without one.
    const auto span = [&](const ORV_primitiveSphere* s, int& first, int& last) {
        first = 0;
        last = rows - 1;
        if (!s->screenRectValid) return;
        first = std::max(first, s->screenRect.minY);
        last = std::min(last, s->screenRect.maxY);
    };
    int first, last;
    for (int i = 0; i < spheres.count; ++i) {
        span(spheres[i], first, last);
        for (int y = first; y <= last; ++y) walk.sphereRowStart[static_cast<size_t>(y) + 1]++;
    }
    for (int y = 0; y < rows; ++y)
        walk.sphereRowStart[static_cast<size_t>(y) + 1] += walk.sphereRowStart[static_cast<size_t>(y)];
    walk.sphereRowList.resize(static_cast<size_t>(walk.sphereRowStart[static_cast<size_t>(rows)]));
    std::vector<int> fill(walk.sphereRowStart.begin(), walk.sphereRowStart.end() - 1);
    for (int i = 0; i < spheres.count; ++i) {
        span(spheres[i], first, last);
        for (int y = first; y <= last; ++y) walk.sphereRowList[static_cast<size_t>(fill[static_cast<size_t>(y)]++)] = i;
    }
}

void ORV_scene::animateBumpmaps(int timeMs) {
    for (int i = 0; i < objects.count; ++i) {
        ORV_material* m = &objects[i]->material;
        ORV_bumpmapAnimated* animated = dynamic_cast<ORV_bumpmapAnimated*>(m->bumpmap);
        if (animated != nullptr) animated->animate(timeMs);
    }
}
