// Timed camera keys (position and orientation) evaluated with cubic Hermite
// interpolation and Catmull-Rom tangents; loaded from and saved to path files.
//
// Path file (little-endian, no header): closed flag (1 byte), key count
// (int32), then per key position x, y, z and orientation w, x, y, z (floats)
// and time (int32 milliseconds). Tangents are not stored.
#pragma once

#include <cstdint>

#include "core/pointerlist.h"
#include "core/vecmath.h"

struct FileError;

struct PathKey {
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Vector3 positionTangentIn;
    Vector3 positionTangentOut;
    Quaternion orientation = {1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion orientationTangentIn = {1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion orientationTangentOut = {1.0f, 0.0f, 0.0f, 0.0f};
    int32_t time = 0;  // milliseconds of scene time
};

// Bytes of one key in a path file.
constexpr long PATH_KEY_BYTES = 32;

class CameraPath {
public:
    CameraPath();
    // Frees every key.
    ~CameraPath();
    CameraPath(const CameraPath&) = delete;
    CameraPath& operator=(const CameraPath&) = delete;

    // Appends a key (owned by the path from now on).
    void addKey(PathKey* key);
    // Reads the file dir/name into an empty path; false if the path has keys
    // or the file cannot be opened. Fields missing from a short file keep
    // their constructed values; no key is made for data beyond the file's end.
    // Tangents are not computed. Why the file cannot be opened, or what is
    // wrong with a file that was read (cut short, a count that does not match
    // its keys, values that are not numbers, times out of order), goes to
    // error if given.
    bool load(const char* dir, const char* name, FileError* error = nullptr);
    // Writes the path to dir + name (dir ends in '/'); false if it cannot be
    // written, with the cause in error if given.
    bool save(const char* dir, const char* name, FileError* error = nullptr);
    // Catmull-Rom tangents: half the difference of each key's neighbours.
    void computeTangents();
    // Keys before and after key i: the last/first key across the ends of a
    // closed path, key 0/key i itself at the ends of an open one.
    void neighbours(int i, PathKey*& previous, PathKey*& next) const;
    // Pose at scene time t; the origin and identity for an empty path.
    void evaluate(int t, PathKey& out);

    PointerList<PathKey> keys;  // ascending time
    int count = 0;              // number of keys
    bool closed = false;        // times beyond the last key wrap around
};
