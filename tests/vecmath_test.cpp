/*
 * Tests the math core and the hit list: float sentinels by their exact bits, the rule that picks
 * the first positive hit from entry/exit pairs, normalisation, quaternions built from Euler angles
 * or an axis and angle, and 3x3 rotation matrices with their product order and inverses. Matrices
 * are compared element by element through expectMatrixNear. The tests show that toMatrix and
 * forwardAxis renormalise the quaternion they are given in place, which is why several tests pass
 * a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/vecmath.h"
#include "geometry/hitlist.h"

// memcpy reads the float's bits without breaking aliasing rules. The 4 bytes assume a 32-bit
// float.
static uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Comparing bits instead of values catches a change of even the lowest bit or of the sign.
TEST(Sentinels, HaveTheirExactBitPatterns) {
    EXPECT_EQ(bitsOf(HIT_FAR), 0x7F7FC99Eu);
    EXPECT_EQ(bitsOf(HIT_NEAR), 0xFF7FC99Eu);
    EXPECT_EQ(bitsOf(SEARCH_LIMIT), 0x7F7FEE23u);
}

namespace {

// These addresses are never dereferenced, only compared, to show whether the entry primitive or
// the exit primitive was chosen.
ORV_primitiveBase* const FIRST = reinterpret_cast<ORV_primitiveBase*>(0x1000);
ORV_primitiveBase* const SECOND = reinterpret_cast<ORV_primitiveBase*>(0x2000);

// A tolerance of 0 demands exact equality.
void expectMatrixNear(const Matrix3& a, const Matrix3& b, float tolerance) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

}  // namespace

// The cases expect the following. The first entry in list order whose entry is above 0 gives that
// entry and FIRST. An entry at or below 0 with an exit above 0 gives the exit and SECOND. Pairs
// lying wholly behind are skipped. For example, {{-5,-2},{4,6}} skips the first pair and gives 4
// with FIRST, and {{9,10},{1,2}} gives 9, not the nearer 1. A pair unbounded both ways is no hit.
TEST(FirstPositiveHit, ReadsEachListByTheOneRule) {
    struct Entry {
        float entry, exit;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        bool found;
        float t;
        ORV_primitiveBase* surface;
    };
    const Case cases[] = {
        {"empty list", {}, false, 0.0f, nullptr},
        {"half-space around the origin", {{HIT_NEAR, HIT_FAR}}, false, 0.0f, nullptr},
        {"starts inside: the exit", {{-2.0f, 5.0f}}, true, 5.0f, SECOND},
        {"entry exactly at 0 is not positive", {{0.0f, 5.0f}}, true, 5.0f, SECOND},
        {"in front: the entry", {{1.0f, 3.0f}}, true, 1.0f, FIRST},
        {"behind, then in front", {{-5.0f, -2.0f}, {4.0f, 6.0f}}, true, 4.0f, FIRST},
        {"behind only", {{-5.0f, -2.0f}, {-1.0f, 0.0f}}, false, 0.0f, nullptr},
        {"unbounded ahead: the entry", {{2.0f, HIT_FAR}}, true, 2.0f, FIRST},
        {"unbounded both ways, then a bounded one", {{HIT_NEAR, HIT_FAR}, {HIT_NEAR, 7.0f}}, true, 7.0f, SECOND},
        {"the first qualifying entry, not the nearest", {{9.0f, 10.0f}, {1.0f, 2.0f}}, true, 9.0f, FIRST},
    };
    for (const Case& c : cases) {
        HitList list;
        reset(list);
        // FIRST is always the entry primitive and SECOND the exit primitive, so surface shows
        // which bound was taken.
        for (const Entry& e : c.entries) append(list, e.entry, e.exit, FIRST, SECOND);
        ASSERT_EQ(list.count, static_cast<int>(c.entries.size()));
        float t = -1.0f;
        const ORV_primitiveBase* surface = nullptr;
        EXPECT_EQ(firstPositiveHit(list, t, surface), c.found) << c.what;
        float plainT = -1.0f;
        // The overload without a surface must agree on both the result and t.
        EXPECT_EQ(firstPositiveHit(list, plainT), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(t, c.t) << c.what;
            EXPECT_EQ(plainT, c.t) << c.what;
            EXPECT_EQ(surface, c.surface) << c.what;
        }
    }
}

TEST(HitList, AppendFillsSlotsInOrder) {
    HitList list;
    // The count is set to a junk value first, to show that reset zeroes it whatever came before.
    list.count = 17;
    reset(list);
    EXPECT_EQ(list.count, 0);
    append(list, 1.0f, 2.0f, FIRST, SECOND);
    append(list, 3.0f, 4.0f, SECOND, FIRST);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[1].entry, 3.0f);
    EXPECT_EQ(list.entries[1].exit, 4.0f);
    EXPECT_EQ(list.entries[1].entryPrimitive, SECOND);
    EXPECT_EQ(list.entries[1].exitPrimitive, FIRST);
}

TEST(Normalize, ScalesToUnitLengthInPlace) {
    Vector3 v{3.0f, 0.0f, 4.0f};
    // normalize scales its argument in place and returns a reference to it. (3, 0, 4) has length
    // 5, giving 0.6 and 0.8.
    Vector3& r = normalize(v);
    EXPECT_EQ(&r, &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // Length 3e-3 is small, yet it still normalises to thirds, so no cutoff applies at this size.
    Vector3 w{-1e-3f, 2e-3f, 2e-3f};
    normalize(w);
    EXPECT_FLOAT_EQ(w.x, -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.y, 2.0f / 3.0f);
}

TEST(Quaternion, IdentityCases) {
    const Quaternion q = fromEuler(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    // A copy is used because toMatrix rewrites the quaternion it is given.
    Quaternion copy = q;
    Matrix3 m, identity;
    toMatrix(copy, m);
    setIdentity(identity);
    expectMatrixNear(m, identity, 0.0f);
    Quaternion id;
    setIdentity(id);
    const Vector3 f = forwardAxis(id);
    EXPECT_EQ(f.x, 0.0f);
    EXPECT_EQ(f.y, 0.0f);
    EXPECT_EQ(f.z, 1.0f);
}

TEST(Quaternion, ToMatrixRenormalisesTheQuaternionItIsGiven) {
    // Braces list w first. After toMatrix, a w of 2 comes back as 1.
    Quaternion q{2.0f, 0.0f, 0.0f, 0.0f};
    Matrix3 m, identity;
    toMatrix(q, m);
    setIdentity(identity);
    expectMatrixNear(m, identity, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    // forwardAxis does the same and returns the third column of that matrix.
    Quaternion scaled = fromEuler(30.0f, 40.0f, 50.0f);
    scaled.w *= 3.0f;
    scaled.x *= 3.0f;
    scaled.y *= 3.0f;
    scaled.z *= 3.0f;
    // The copy is taken before forwardAxis renormalises scaled, so both calls see the same
    // length-3 input.
    Quaternion forMatrix = scaled;
    toMatrix(forMatrix, m);
    const Vector3 f = forwardAxis(scaled);
    EXPECT_NEAR(scaled.w * scaled.w + scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z, 1.0f, 1e-6f);
    // With row-major indices, elements 2, 5 and 8 form the third column.
    EXPECT_FLOAT_EQ(f.x, m.m[2]);
    EXPECT_FLOAT_EQ(f.y, m.m[5]);
    EXPECT_FLOAT_EQ(f.z, m.m[8]);
}

TEST(Quaternion, AxisAngleNormalisesTheAxis) {
    // The arguments are the angle in degrees, then the axis. The axis (0, 0, 5) becomes z, and a
    // half angle of 45 degrees gives w = z = sqrt(0.5).
    const Quaternion q = fromAxisAngle(90.0f, 0.0f, 0.0f, 5.0f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    // 90 degrees about z: the matrix's x row maps camera x onto world y.
    Quaternion copy = q;
    Matrix3 m;
    toMatrix(copy, m);
    const Vector3 d = transform(m, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    // Only the size of y is checked, so the sign convention of the rotation does not matter here.
    EXPECT_NEAR(std::fabs(d.y), 1.0f, 1e-6f);
}

TEST(Quaternion, EulerOrderIsYThenXThenZ) {
    const float degX = 90.0f, degY = 30.0f, degZ = 45.0f;
    const Quaternion qx = fromAxisAngle(degX, 1, 0, 0);
    const Quaternion qy = fromAxisAngle(degY, 0, 1, 0);
    const Quaternion qz = fromAxisAngle(degZ, 0, 0, 1);
    // fromEuler(x, y, z) must equal qy * qx * qz.
    const Quaternion expected = product(product(qy, qx), qz);
    const Quaternion got = fromEuler(degX, degY, degZ);
    EXPECT_FLOAT_EQ(got.w, expected.w);
    EXPECT_FLOAT_EQ(got.x, expected.x);
    EXPECT_FLOAT_EQ(got.y, expected.y);
    EXPECT_FLOAT_EQ(got.z, expected.z);
    // The reverse order gives a different rotation.
    const Quaternion reverse = product(product(qx, qy), qz);
    EXPECT_GT(std::fabs(got.x - reverse.x) + std::fabs(got.y - reverse.y) + std::fabs(got.z - reverse.z), 0.1f);
    // Hamilton product: i * j = k, j * i = -k.
    const Quaternion i{0, 1, 0, 0}, j{0, 0, 1, 0};
    EXPECT_EQ(product(i, j).z, 1.0f);
    EXPECT_EQ(product(j, i).z, -1.0f);
}

// The inverse of each axis rotation must equal the rotation by the negated angle, within 1e-6.
TEST(Matrix3, RotationsAndTheirInverses) {
    const float angles[] = {0.3f, -1.2f, 2.5f};
    for (float a : angles) {
        const Matrix3 pairs[][2] = {
            {rotationX(a), rotationX(-a)}, {rotationY(a), rotationY(-a)}, {rotationZ(a), rotationZ(-a)}};
        for (const auto& pair : pairs) {
            Matrix3 inv = pair[0];
            invert(inv);
            expectMatrixNear(inv, pair[1], 1e-6f);
        }
    }
    // Inverse of a product of rotations undoes it.
    Matrix3 m = rotationX(0.7f);
    // multiply multiplies on the right in place, so m becomes Rx(0.7) * Ry(-0.4) * Rz(1.1).
    multiply(m, rotationY(-0.4f));
    multiply(m, rotationZ(1.1f));
    Matrix3 inv = m;
    invert(inv);
    Matrix3 back = m;
    multiply(back, inv);
    Matrix3 identity;
    setIdentity(identity);
    expectMatrixNear(back, identity, 1e-6f);
}

TEST(Matrix3, LayoutAndProductOrder) {
    // rotationZ rows (c, s, 0), (-s, c, 0): +x goes to (c, -s, 0).
    const Vector3 x = transform(rotationZ(0.5f), {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(x.x, std::cos(0.5f));
    EXPECT_FLOAT_EQ(x.y, -std::sin(0.5f));
    // multiply(a, b) is a * b: applied to a vector, b acts first.
    Matrix3 a = rotationX(QUARTER_TURN);
    // a becomes Rx * Rz, and applying it to +x must match applying Rz and then Rx.
    multiply(a, rotationZ(QUARTER_TURN));
    const Vector3 viaProduct = transform(a, {1.0f, 0.0f, 0.0f});
    const Vector3 viaSteps = transform(rotationX(QUARTER_TURN), transform(rotationZ(QUARTER_TURN), {1.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(viaProduct.x, viaSteps.x, 1e-6f);
    EXPECT_NEAR(viaProduct.y, viaSteps.y, 1e-6f);
    EXPECT_NEAR(viaProduct.z, viaSteps.z, 1e-6f);
    // A general matrix and its adjugate inverse.
    Matrix3 g{{2, 0, 1, 1, 3, 0, 0, 1, 4}};
    Matrix3 gi = g;
    invert(gi);
    multiply(g, gi);
    Matrix3 identity;
    setIdentity(identity);
    expectMatrixNear(g, identity, 1e-6f);
}
