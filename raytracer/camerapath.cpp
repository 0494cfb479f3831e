/*
 * Owns heap keys, which are deleted with the path; load and save return false, computeTangents
 * does nothing, and evaluate gives zero position and orientation {1, 0, 0, 0}.
 */
#include "raytracer/camerapath.h"

CameraPath::CameraPath() {}

CameraPath::~CameraPath() {
    for (int i = 0; i < keys.count; ++i) delete keys[i];
}

void CameraPath::addKey(PathKey* key) {
    keys.append(key);
    count++;
}

bool CameraPath::load(const char* /*dir*/, const char* /*name*/) { return false; }

bool CameraPath::save(const char* /*dir*/, const char* /*name*/) { return false; }

void CameraPath::computeTangents() {}

void CameraPath::evaluate(int /*t*/, PathKey& out) {
    out.position = {0.0f, 0.0f, 0.0f};
    out.orientation = {1.0f, 0.0f, 0.0f, 0.0f};
}
