// The eye: a position and an orientation quaternion (camera space: +x right,
// +y down the screen, +z forward). The keyboard helpers turn and move the
// camera relative to its current orientation.
#pragma once

#include "core/vecmath.h"

class ORV_camera {
public:
    ORV_camera();

    virtual void setPosition(const Vector3& p);
    // Copies the position to out; used for eye rays.
    virtual Vector3& getEyePosition(Vector3& out) const;
    // Copies the position to out; used when recording keys.
    virtual Vector3& getPosition(Vector3& out) const;
    virtual void setOrientation(const Quaternion& q);
    // Copies the orientation to out; used to build the frame's view matrix.
    virtual Quaternion& getRotation(Quaternion& out) const;
    // Copies the orientation to out; used when recording keys.
    virtual Quaternion& getOrientation(Quaternion& out) const;

    // Turns about the camera's own y, x and z axes (degrees).
    void yaw(float degrees);
    void pitch(float degrees);
    void roll(float degrees);
    // Moves along the camera's +x (right), +y (down the screen) and +z (forward).
    void strafe(float distance);
    void rise(float distance);
    void moveForward(float distance);

    Quaternion orientation;  // identity after construction
    Vector3 position;        // origin after construction

private:
    // position += distance * world direction of camera-space +z under q.
    void moveAlong(Quaternion q, float distance);
};
