// Camera keys for the show's path files, authored as shots: an eye point, a
// look-at point and an optional roll, each with the scene time at which the
// camera should be there. Turns shots into the engine's PathKey/CameraPath
// and writes them with CameraPath::save, so the files are in the engine's
// own format. Also samples a written path back through the engine and
// projects points onto the screen, so a tool can check its framing.
//
// Camera conventions: camera space has +x to the right, +y down the screen
// and +z forward; toMatrix(orientation) turns camera directions into world
// directions. World "up" is -y.
//
// Key timing: the engine reaches a key's pose at the time stored in the key
// BEFORE it (the curve from key i to key i + 1 is run while t goes from the
// time of key i - 1 to the time of key i). buildPath hides this: it writes
// the first shot twice (time 0 and the second shot's arrival), shifts every
// further shot's time onto the key before it, so shot k is on screen exactly
// at its arrival time.
#pragma once

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/vecmath.h"
#include "tracer/camerapath.h"

namespace camkeys {

// Eye-ray extent of the view plane at distance 1 (the run loop's viewport):
// x from -0.5 to 0.5, y from -VIEW_SCALE/2 to VIEW_SCALE/2.
constexpr float VIEW_HALF_WIDTH = 0.5f;
constexpr float VIEW_HALF_HEIGHT = 0.4f;

// Degrees to radians for rolls and azimuths of shots: PI / 180 correctly
// rounded to single precision, one unit in the last place above the engine's
// DEG_TO_RAD. The committed paths are made with this one.
constexpr float PATH_DEG_TO_RAD = static_cast<float>(PI / 180.0);
static_assert(PATH_DEG_TO_RAD == 0.017453292f, "the factor the committed paths were made with");

struct Shot {
    Vector3 eye;        // camera position
    Vector3 target;     // point in the middle of the screen
    float rollDegrees;  // turn about the view direction; positive lifts the right end of the horizon
    int arrivalMs;      // scene time at which the camera is at this shot
};

inline Vector3 sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 scaled(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vector3& a) { return std::sqrt(dot(a, a)); }
inline Vector3 unit(const Vector3& a) { return scaled(a, 1.0f / length(a)); }

inline float dot(const Quaternion& a, const Quaternion& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

// The quaternion q whose toMatrix has the columns right, down, forward
// (an orthonormal right-handed basis: right x down = forward). toMatrix(q)
// is the transposed standard rotation matrix of q, so this is the standard
// matrix-to-quaternion conversion read with the off-diagonal pairs swapped.
inline Quaternion fromBasis(const Vector3& right, const Vector3& down, const Vector3& forward) {
    // Row-major m[] of toMatrix: column 0 right, column 1 down, column 2 forward.
    const double m0 = right.x, m3 = right.y, m6 = right.z;
    const double m1 = down.x, m4 = down.y, m7 = down.z;
    const double m2 = forward.x, m5 = forward.y, m8 = forward.z;
    const double trace = m0 + m4 + m8;
    double w, x, y, z;
    // Step: divide by the largest of 4w^2, 4x^2, 4y^2, 4z^2 for accuracy.
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(1.0 + trace);  // 4w
        w = 0.25 * s;
        x = (m5 - m7) / s;
        y = (m6 - m2) / s;
        z = (m1 - m3) / s;
    } else if (m0 > m4 && m0 > m8) {
        const double s = 2.0 * std::sqrt(1.0 + m0 - m4 - m8);  // 4x
        x = 0.25 * s;
        w = (m5 - m7) / s;
        y = (m1 + m3) / s;
        z = (m2 + m6) / s;
    } else if (m4 > m8) {
        const double s = 2.0 * std::sqrt(1.0 - m0 + m4 - m8);  // 4y
        y = 0.25 * s;
        w = (m6 - m2) / s;
        x = (m1 + m3) / s;
        z = (m5 + m7) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 - m0 - m4 + m8);  // 4z
        z = 0.25 * s;
        w = (m1 - m3) / s;
        x = (m2 + m6) / s;
        y = (m5 + m7) / s;
    }
    return {static_cast<float>(w), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Orientation of a camera at eye looking at target, upright (world -y is up
// on the screen) and then turned by rollDegrees about the view direction.
// The view direction must not be vertical.
inline Quaternion lookAt(const Vector3& eye, const Vector3& target, float rollDegrees = 0.0f) {
    const Vector3 forward = unit(sub(target, eye));
    const Vector3 worldDown = {0.0f, 1.0f, 0.0f};
    Vector3 right = unit(cross(worldDown, forward));
    Vector3 down = cross(forward, right);
    // Step: roll the right and down axes about forward.
    const float a = rollDegrees * PATH_DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a);
    const Vector3 r2 = add(scaled(right, c), scaled(down, s));
    const Vector3 d2 = add(scaled(down, c), scaled(right, -s));
    return fromBasis(r2, d2, forward);
}

// Puts q on the hemisphere of previous (q and -q are the same turn), so that
// the component-wise interpolation between them takes the shorter arc.
inline void alignHemisphere(const Quaternion& previous, Quaternion& q) {
    if (dot(previous, q) < 0.0f) q = {-q.w, -q.x, -q.y, -q.z};
}

// Appends one key with the pose and stored time given, hemisphere aligned
// with the path's last key.
inline void appendKey(CameraPath& path, const Vector3& position, Quaternion orientation, int storedTime) {
    if (path.count > 0) alignHemisphere(path.keys[path.count - 1]->orientation, orientation);
    PathKey* key = new PathKey();
    key->position = position;
    key->orientation = orientation;
    key->time = storedTime;
    path.addKey(key);
}

// Fills an empty, open path so that the camera is at shots[k] at
// shots[k].arrivalMs (see the timing note at the top). Arrival times must
// rise; the first is normally 0. The last shot is held after its arrival.
inline void buildPath(const std::vector<Shot>& shots, CameraPath& path) {
    const size_t n = shots.size();
    if (n == 0) return;
    // Step: key 0 is shown only at times up to its own; it repeats the first shot.
    appendKey(path, shots[0].eye, lookAt(shots[0].eye, shots[0].target, shots[0].rollDegrees), shots[0].arrivalMs);
    // Step: shot k is stored with the arrival time of shot k + 1; the last
    // shot with a time one second after its own arrival.
    constexpr int HOLD_MS = 1000;
    for (size_t k = 0; k < n; ++k) {
        const int stored = k + 1 < n ? shots[k + 1].arrivalMs : shots[k].arrivalMs + HOLD_MS;
        appendKey(path, shots[k].eye, lookAt(shots[k].eye, shots[k].target, shots[k].rollDegrees), stored);
    }
    path.computeTangents();
}

// Builds the path of the shots and writes it to dir + name (dir ends in '/').
inline bool writePath(const std::vector<Shot>& shots, const char* dir, const char* name) {
    CameraPath path;
    buildPath(shots, path);
    if (!path.save(dir, name)) {
        std::fprintf(stderr, "cannot write %s%s\n", dir, name);
        return false;
    }
    return true;
}

// Camera pose of the path at scene time t, as a scene sets it each frame.
struct Pose {
    Vector3 position;
    Matrix3 matrix;  // camera to world
};

inline Pose poseAt(CameraPath& path, int t) {
    PathKey key;
    path.evaluate(t, key);
    Pose pose;
    pose.position = key.position;
    Quaternion q = key.orientation;
    toMatrix(q, pose.matrix);
    return pose;
}

// Where a world point lands on the screen: sx, sy from -1 to 1 across the
// visible width and height (0, 0 in the middle); depth along the view.
struct ScreenPoint {
    float sx, sy, depth;
    bool visible() const { return depth > 0.0f && std::fabs(sx) <= 1.0f && std::fabs(sy) <= 1.0f; }
};

// sx in halves of the picture's width: halfWidth is that half at unit depth
// (VIEW_HALF_WIDTH for the 4:3 sizes of the show, wider on wider screens).
inline ScreenPoint project(const Pose& pose, const Vector3& point, float halfWidth = VIEW_HALF_WIDTH) {
    const Vector3 d = sub(point, pose.position);
    const float* m = pose.matrix.m;
    // Camera coordinates: the transposed (inverse) rotation applied to d.
    const float cx = m[0] * d.x + m[3] * d.y + m[6] * d.z;
    const float cy = m[1] * d.x + m[4] * d.y + m[7] * d.z;
    const float cz = m[2] * d.x + m[5] * d.y + m[8] * d.z;
    ScreenPoint p;
    p.depth = cz;
    p.sx = cz > 0.0f ? cx / cz / halfWidth : 99.0f;
    p.sy = cz > 0.0f ? cy / cz / VIEW_HALF_HEIGHT : 99.0f;
    return p;
}

}  // namespace camkeys
