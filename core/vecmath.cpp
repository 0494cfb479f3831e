/*
 * Float vector, matrix and quaternion helpers, with some steps done in double. Quaternions built
 * from axis-angle or Euler degrees are multiplied, then normalised in place when turned into a
 * row-major rotation matrix or a forward axis; matrices are multiplied, checked by nearRotation
 * and inverted by adjugate over determinant.
 */
#include "core/vecmath.h"

#include <cmath>

Vector3& normalize(Vector3& v) {
    // The reciprocal length is formed in double precision and rounded once.
    const float s = static_cast<float>(1.0 / std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                                                       static_cast<double>(v.z) * v.z));
    v.x *= s;
    v.y *= s;
    v.z *= s;
    return v;
}

void setIdentity(Matrix3& m) {
    for (float& e : m.m) e = 0.0f;
    // Entries 0, 4 and 8 are the diagonal of the row-major layout.
    m.m[0] = m.m[4] = m.m[8] = 1.0f;
}

void multiply(Matrix3& a, const Matrix3& b) {
    // Results go into r first because every entry reads a whole row of a; writing into a directly
    // would feed changed entries into later ones, and multiply(m, m) also works this way.
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[3 * i + j] = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
    a = r;
}

bool nearRotation(const Matrix3& m, double tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Starting the diagonal at -1 makes e an entry of m m^T minus the identity; the
            // negated test also rejects NaN.
            double e = r == c ? -1.0 : 0.0;
            for (int k = 0; k < 3; ++k) e += static_cast<double>(m.m[3 * r + k]) * m.m[3 * c + k];
            if (!(std::fabs(e) <= tolerance)) return false;
        }
    return true;
}

void invert(Matrix3& m) {
    const float* a = m.m;
    float det =
        a[0] * (a[4] * a[8] - a[7] * a[5]) - a[1] * (a[3] * a[8] - a[6] * a[5]) + a[2] * (a[3] * a[7] - a[6] * a[4]);
    // The rows below are the cofactors transposed; for a rotation det is 1, so the result is the
    // transpose.
    float inv = 1.0f / det;
    Matrix3 r;
    r.m[0] = (a[4] * a[8] - a[5] * a[7]) * inv;
    r.m[1] = (a[2] * a[7] - a[1] * a[8]) * inv;
    r.m[2] = (a[1] * a[5] - a[2] * a[4]) * inv;
    r.m[3] = (a[5] * a[6] - a[3] * a[8]) * inv;
    r.m[4] = (a[0] * a[8] - a[2] * a[6]) * inv;
    r.m[5] = (a[2] * a[3] - a[0] * a[5]) * inv;
    r.m[6] = (a[3] * a[7] - a[4] * a[6]) * inv;
    r.m[7] = (a[1] * a[6] - a[0] * a[7]) * inv;
    r.m[8] = (a[0] * a[4] - a[1] * a[3]) * inv;
    m = r;
}

Matrix3 rotationX(float a) {
    float c = std::cos(a), s = std::sin(a);
    // Applied to a column vector, a = PI/2 sends +y, (0, 1, 0), to (0, 0, -1).
    return {{1, 0, 0, 0, c, s, 0, -s, c}};
}

Matrix3 rotationY(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {{c, 0, -s, 0, 1, 0, s, 0, c}};
}

Matrix3 rotationZ(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {{c, s, 0, -s, c, 0, 0, 0, 1}};
}

void setIdentity(Quaternion& q) { q = {1.0f, 0.0f, 0.0f, 0.0f}; }

Quaternion fromAxisAngle(float degrees, float ax, float ay, float az) {
    float h = degrees * DEG_TO_RAD * 0.5f;
    // Dividing the sine by the axis length lets any non-zero axis serve: 90 degrees about (0, 0,
    // 2) gives about (0.7071, 0, 0, 0.7071).
    float s = std::sin(h) / std::sqrt(ax * ax + ay * ay + az * az);
    return {std::cos(h), s * ax, s * ay, s * az};
}

Quaternion product(const Quaternion& p, const Quaternion& q) {
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x, p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}

Quaternion fromEuler(float degX, float degY, float degZ) {
    Quaternion qx = fromAxisAngle(degX, 1, 0, 0);
    Quaternion qy = fromAxisAngle(degY, 0, 1, 0);
    Quaternion qz = fromAxisAngle(degZ, 0, 0, 1);
    // With degY = 90 and the other angles 0 the result is about (0.7071, 0, 0.7071, 0).
    return product(product(qy, qx), qz);
}

static void normalizeQuaternion(Quaternion& q) {
    float s = 1.0f / std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    q.w *= s;
    q.x *= s;
    q.y *= s;
    q.z *= s;
}

void toMatrix(Quaternion& q, Matrix3& m) {
    // Normalising here changes the caller's q as well, so the matrix is a pure rotation even when
    // products have drifted in length.
    normalizeQuaternion(q);
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    m.m[0] = 1 - 2 * (y * y + z * z);
    m.m[1] = 2 * (x * y + w * z);
    m.m[2] = 2 * (x * z - w * y);
    m.m[3] = 2 * (x * y - w * z);
    m.m[4] = 1 - 2 * (x * x + z * z);
    m.m[5] = 2 * (y * z + w * x);
    m.m[6] = 2 * (x * z + w * y);
    m.m[7] = 2 * (y * z - w * x);
    m.m[8] = 1 - 2 * (x * x + y * y);
}

Vector3 forwardAxis(Quaternion& q) {
    normalizeQuaternion(q);
    // These are m[2], m[5] and m[8] of toMatrix, its third column: the image of (0, 0, 1).
    return {2 * (q.x * q.z - q.w * q.y), 2 * (q.y * q.z + q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)};
}

void invertInDouble(const Matrix3& m, double out[9]) {
    const float* a = m.m;
    const double det =
        static_cast<double>(a[0]) * (static_cast<double>(a[4]) * a[8] - static_cast<double>(a[7]) * a[5]) -
        static_cast<double>(a[1]) * (static_cast<double>(a[3]) * a[8] - static_cast<double>(a[6]) * a[5]) +
        static_cast<double>(a[2]) * (static_cast<double>(a[3]) * a[7] - static_cast<double>(a[6]) * a[4]);
    // The same cofactors as invert, summed and divided in double and left unrounded in out.
    const double k = 1.0 / det;
    out[0] = (static_cast<double>(a[4]) * a[8] - static_cast<double>(a[5]) * a[7]) * k;
    out[1] = (static_cast<double>(a[2]) * a[7] - static_cast<double>(a[1]) * a[8]) * k;
    out[2] = (static_cast<double>(a[1]) * a[5] - static_cast<double>(a[2]) * a[4]) * k;
    out[3] = (static_cast<double>(a[5]) * a[6] - static_cast<double>(a[3]) * a[8]) * k;
    out[4] = (static_cast<double>(a[0]) * a[8] - static_cast<double>(a[2]) * a[6]) * k;
    out[5] = (static_cast<double>(a[2]) * a[3] - static_cast<double>(a[0]) * a[5]) * k;
    out[6] = (static_cast<double>(a[3]) * a[7] - static_cast<double>(a[4]) * a[6]) * k;
    out[7] = (static_cast<double>(a[1]) * a[6] - static_cast<double>(a[0]) * a[7]) * k;
    out[8] = (static_cast<double>(a[0]) * a[4] - static_cast<double>(a[1]) * a[3]) * k;
}
