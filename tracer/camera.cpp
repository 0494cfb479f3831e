#include "tracer/camera.h"

ORV_camera::ORV_camera() : orientation{1.0f, 0.0f, 0.0f, 0.0f}, position{0.0f, 0.0f, 0.0f} {}

void ORV_camera::setPosition(const Vector3& p) { position = p; }

Vector3& ORV_camera::getEyePosition(Vector3& out) const {
    out = position;
    return out;
}

// The eye and the recorded key take the same position.
Vector3& ORV_camera::getPosition(Vector3& out) const { return ORV_camera::getEyePosition(out); }

void ORV_camera::setOrientation(const Quaternion& q) { orientation = q; }

Quaternion& ORV_camera::getRotation(Quaternion& out) const {
    out = orientation;
    return out;
}

// The view matrix and the recorded key take the same orientation.
Quaternion& ORV_camera::getOrientation(Quaternion& out) const { return ORV_camera::getRotation(out); }

// The rotation is multiplied on the left, so its matrix lands on the right of
// the old one: every turn is about the camera's current axes.
void ORV_camera::yaw(float degrees) { orientation = product(fromEuler(0.0f, degrees, 0.0f), orientation); }

void ORV_camera::pitch(float degrees) { orientation = product(fromEuler(degrees, 0.0f, 0.0f), orientation); }

void ORV_camera::roll(float degrees) { orientation = product(fromEuler(0.0f, 0.0f, degrees), orientation); }

void ORV_camera::moveAlong(Quaternion q, float distance) {
    const Vector3 axis = forwardAxis(q);
    position.x += distance * axis.x;
    position.y += distance * axis.y;
    position.z += distance * axis.z;
}

void ORV_camera::strafe(float distance) { moveAlong(product(fromEuler(0.0f, -90.0f, 0.0f), orientation), distance); }

void ORV_camera::rise(float distance) { moveAlong(product(fromEuler(90.0f, 0.0f, 0.0f), orientation), distance); }

void ORV_camera::moveForward(float distance) { moveAlong(orientation, distance); }
