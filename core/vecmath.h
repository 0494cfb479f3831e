// Shared math and ray types: vectors, colours, rays, 3x3 matrices and
// quaternions. All arithmetic is single precision.
#pragma once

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
