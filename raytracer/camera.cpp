/*
 * Stores a camera's position and orientation quaternion, starting at zero and {1, 0, 0, 0}; each
 * getter copies into its out parameter and returns that reference.
 */
#include "raytracer/camera.h"

ORV_camera::ORV_camera() : orientation{1.0f, 0.0f, 0.0f, 0.0f}, position{0.0f, 0.0f, 0.0f} {}

void ORV_camera::setPosition(const Vector3& p) { position = p; }

// Same position as getPosition.
Vector3& ORV_camera::getEyePosition(Vector3& out) {
    out = position;
    return out;
}

Vector3& ORV_camera::getPosition(Vector3& out) {
    out = position;
    return out;
}

void ORV_camera::setOrientation(const Quaternion& q) { orientation = q; }

Quaternion& ORV_camera::getRotation(Quaternion& out) {
    out = orientation;
    return out;
}

Quaternion& ORV_camera::getOrientation(Quaternion& out) {
    out = orientation;
    return out;
}
