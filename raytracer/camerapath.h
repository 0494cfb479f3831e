// Timed camera keys (position and orientation) evaluated with cubic Hermite
// interpolation; loaded from and saved to path files.
#pragma once

#include "raytracer/pointerlist.h"
#include "raytracer/vecmath.h"

struct PathKey {
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Vector3 positionTangentIn;
    Vector3 positionTangentOut;
    Quaternion orientation = {1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion orientationTangentIn = {1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion orientationTangentOut = {1.0f, 0.0f, 0.0f, 0.0f};
    int32_t time = 0;  // milliseconds of scene time
};

class CameraPath {
public:
    CameraPath();
    // Frees every key.
    ~CameraPath();
    CameraPath(const CameraPath&) = delete;
    CameraPath& operator=(const CameraPath&) = delete;

    // Appends a key (owned by the path from now on).
    void addKey(PathKey* key);
    // Reads dir/name into an empty path; false if the path has keys or the file cannot be opened.
    bool load(const char* dir, const char* name);
    // Writes the path to dir + name; false if the file cannot be opened.
    bool save(const char* dir, const char* name);
    void computeTangents();
    // Pose at scene time t.
    void evaluate(int t, PathKey& out);

    PointerList<PathKey> keys;  // ascending time
    int count = 0;              // number of keys
    bool closed = false;        // times beyond the last key wrap around
};
