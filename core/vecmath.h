// Shared math and ray types: vectors, colours, rays, 3x3 matrices,
// quaternions and the interval lists that intersection queries fill.
// All arithmetic is single precision.
#pragma once

#include <cstdint>

class ORV_primitiveBase;
class ORV_material;

struct Vector3 {
    float x, y, z;
};

struct ColorRGB {
    float r, g, b;
};

struct Ray {
    Vector3 origin;     // start point
    Vector3 direction;  // unit length wherever it reaches an intersection routine
};

// Row-major; applied to column vectors.
struct Matrix3 {
    float m[9];
};

// Scalar part first.
struct Quaternion {
    float w, x, y, z;
};

// Angles and times shared by the whole program.
constexpr double PI = 3.141592653589793;                      // half a turn in radians
constexpr float HALF_TURN = static_cast<float>(PI);           // PI in single precision
constexpr float QUARTER_TURN = static_cast<float>(PI / 2.0);  // PI / 2 in single precision
constexpr float DEG_TO_RAD = 0.01745329f;                     // PI / 180 as the quaternions take it
constexpr float MS_TO_SECONDS = 0.001f;                       // seconds per millisecond
static_assert(QUARTER_TURN == 1.5707964f && HALF_TURN == 3.1415927f, "the turns scenes are placed with");

// Distance sentinels, compared exactly (they are neither FLT_MAX nor infinity).
constexpr float HIT_FAR = 3.4e38f;    // exit of an interval that never ends
constexpr float HIT_NEAR = -3.4e38f;  // entry of an interval that began behind the origin
// Start of the nearest-hit searches, slightly above HIT_FAR (about 3.402e38;
// given by its bit pattern 0x7F7FEE23).
constexpr float SEARCH_LIMIT = 0x1.ffdc46p+127f;

constexpr int HIT_LIST_CAPACITY = 256;

// One interval along a ray during which the ray is inside a solid.
struct HitEntry {
    float entry;                              // distance where the ray enters
    float exit;                               // distance where it leaves
    const ORV_primitiveBase* entryPrimitive;  // surface crossed at the entry
    const ORV_primitiveBase* exitPrimitive;   // surface crossed at the exit
};

// What a query leaves in its list for shading the surface it reports first:
// the operand each combination on the way down took, and what a plane's
// crossing found. Normal and colour are worked out from it later, so no
// query writes into the geometry.
struct SurfaceRecord {
    // Bit k: the combination k levels below the queried object took its
    // operandB (bit 0 the queried combination itself); unread below a leaf.
    uint64_t operandPath;
    float local[2];  // plane: local x and z of its crossing
};

// Combination levels a surface record can tell apart.
constexpr int MAX_OPERAND_LEVELS = 64;

// The count comes first, so a short list's count and its first entries
// share a cache line.
struct HitList {
    int32_t count;
    SurfaceRecord surface;  // of the surface the list reports first (see SurfaceRecord)
    HitEntry entries[HIT_LIST_CAPACITY];
};

// One traced grid point of the screen.
struct PixelSample {
    ColorRGB surfaceColor;               // texture or material colour; black or fog colour on a miss
    ColorRGB light;                      // ambient plus diffuse light; (1,1,1) on a miss
    ColorRGB highlight;                  // specular, reflected, transmitted and fog share
    float uv[2];                         // surface coordinates from getColor
    bool seam;                           // interpolation would smear a texture here
    const ORV_primitiveBase* primitive;  // primitive hit, missMarker on a miss
    const ORV_material* material;        // its material
};

// The colour a sample stands for: surface colour times light, plus highlight.
inline ColorRGB sampleColor(const PixelSample& s) {
    return {s.surfaceColor.r * s.light.r + s.highlight.r, s.surfaceColor.g * s.light.g + s.highlight.g,
            s.surfaceColor.b * s.light.b + s.highlight.b};
}

// Scales v in place to unit length (one reciprocal square root) and returns it.
Vector3& normalize(Vector3& v);

void setIdentity(Matrix3& m);
// a = a * b.
void multiply(Matrix3& a, const Matrix3& b);
// Adjugate over determinant; no singularity check (callers pass rotations).
void invert(Matrix3& m);
// The inverse of m in double precision (adjugate over determinant).
void invertInDouble(const Matrix3& m, double out[9]);
// True when m m^T differs from the identity by at most tolerance in every
// entry (in double precision): m keeps lengths to about that share.
bool nearRotation(const Matrix3& m, double tolerance);
inline Vector3 transform(const Matrix3& m, const Vector3& v) {
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z,
            m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z};
}
// Elementary rotations, angle in radians.
Matrix3 rotationX(float a);
Matrix3 rotationY(float a);
Matrix3 rotationZ(float a);

void setIdentity(Quaternion& q);
// Angle in degrees; the axis is normalised inside.
Quaternion fromAxisAngle(float degrees, float ax, float ay, float az);
// Hamilton product p*q.
Quaternion product(const Quaternion& p, const Quaternion& q);
// (qy*qx)*qz, angles in degrees.
Quaternion fromEuler(float degX, float degY, float degZ);
// Normalises q in place, then writes the camera-to-world rotation.
void toMatrix(Quaternion& q, Matrix3& m);
// Normalises q in place and returns the world direction of camera-space +z.
Vector3 forwardAxis(Quaternion& q);

inline void reset(HitList& list) { list.count = 0; }
// Writes slot count and increments count; producers keep count <= 256.
inline void append(HitList& list, float entry, float exit, const ORV_primitiveBase* entryPrimitive,
                   const ORV_primitiveBase* exitPrimitive) {
    HitEntry& e = list.entries[list.count];
    e.entry = entry;
    e.exit = exit;
    e.entryPrimitive = entryPrimitive;
    e.exitPrimitive = exitPrimitive;
    list.count++;
}
// The one rule by which hit lists are read: the first entry distance > 0,
// else the first exit distance in (0, HIT_FAR). Returns false when none.
// Also reports the primitive whose surface is at t (the entry's or the exit's
// primitive of the qualifying entry).
inline bool firstPositiveHit(const HitList& list, float& t, const ORV_primitiveBase*& surface) {
    for (int i = 0; i < list.count; ++i) {
        const HitEntry& e = list.entries[i];
        if (e.entry > 0.0f) {
            t = e.entry;
            surface = e.entryPrimitive;
            return true;
        }
        if (e.exit > 0.0f && e.exit < HIT_FAR) {
            t = e.exit;
            surface = e.exitPrimitive;
            return true;
        }
    }
    return false;
}
inline bool firstPositiveHit(const HitList& list, float& t) {
    const ORV_primitiveBase* unused;
    return firstPositiveHit(list, t, unused);
}
