/*
 * Exercises CameraPath through its file round trip, the causes FileError reports for malformed
 * files, neighbour lookup at the path's ends, tangent computation and evaluation of open, closed
 * and degenerate paths. The helpers build heap keys, compare floats by representation, check poses
 * for finite values and write raw bytes, so a test can hand load any file it likes. The PathFiles
 * fixture writes into the test's temporary directory and deletes the file after each test. Paths
 * are built with addKey, then computeTangents runs before evaluate in every test that has keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/fileerror.h"
#include "tracer/camerapath.h"

namespace {

// Returns a heap key that the caller hands to CameraPath::addKey; the other PathKey fields keep
// their constructed values.
PathKey* makeKey(Vector3 p, Quaternion q, int time) {
    PathKey* k = new PathKey();
    k->position = p;
    k->orientation = q;
    k->time = time;
    return k;
}

// Compares bit patterns, not values: -0.0f and 0.0f would be equal under ==, so this is what shows
// a signed zero or a denormal like 1e-40f surviving the round trip.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Checks all seven pose numbers, for the degenerate paths where a zero-length segment could
// otherwise turn into a division by zero.
bool finitePose(const PathKey& k) {
    const float v[] = {k.position.x,    k.position.y,    k.position.z,   k.orientation.w,
                       k.orientation.x, k.orientation.y, k.orientation.z};
    for (float f : v)
        if (!std::isfinite(f)) return false;
    return true;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE inside a void helper returns only from the helper, so the calling test goes on.
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // no null pointer for an empty file
    std::fclose(f);
}

// Little-endian bytes of a path file header followed by whole keys.
std::vector<unsigned char> header(unsigned char closed, int32_t count) {
    std::vector<unsigned char> b = {closed};
    // Copies the host's bytes of count, so the file is little-endian only on a little-endian host;
    // closed 1 and count 2 give {1, 2, 0, 0, 0}.
    const unsigned char* c = reinterpret_cast<const unsigned char*>(&count);
    b.insert(b.end(), c, c + 4);
    return b;
}

void addFloats(std::vector<unsigned char>& b, std::initializer_list<float> values) {
    for (float v : values) {
        const unsigned char* c = reinterpret_cast<const unsigned char*>(&v);
        b.insert(b.end(), c, c + 4);
    }
}

void addInt(std::vector<unsigned char>& b, int32_t v) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(&v);
    b.insert(b.end(), c, c + 4);
}

class PathFiles : public ::testing::Test {
protected:
    std::string dir = ::testing::TempDir();  // ends in '/'
    std::string name = "camerapath_test.pth";
    void TearDown() override { std::remove((dir + name).c_str()); }
    // save is given the directory with its trailing slash and load without it, so "/tmp/" becomes
    // "/tmp" here.
    std::string loadDir() const { return dir.substr(0, dir.size() - 1); }
};

TEST_F(PathFiles, SaveAndLoadReproduceEveryFieldBitForBit) {
    CameraPath saved;
    // Edge values: a negative zero, a denormal, a value near the float maximum, and later a
    // negative time that is out of order; save stores them unchecked.
    saved.addKey(makeKey({1.5f, -0.0f, 1e-40f}, {0.70710677f, 0.1f, -0.2f, 0.3f}, 0));
    saved.addKey(makeKey({3.4e38f, -7.25f, 0.333333343f}, {-1.0f, 0.0f, 1e-7f, -0.5f}, 12345));
    saved.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, -7));
    saved.closed = true;
    ASSERT_TRUE(saved.save(dir.c_str(), name.c_str()));

    std::FILE* f = std::fopen((dir + name).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    // One byte for the closed flag, four for the count, then three keys of fixed size.
    EXPECT_EQ(std::ftell(f), 1 + 4 + 3 * PATH_KEY_BYTES);
    std::fclose(f);

    CameraPath loaded;
    ASSERT_TRUE(loaded.load(loadDir().c_str(), name.c_str()));
    EXPECT_TRUE(loaded.closed);
    ASSERT_EQ(loaded.count, 3);
    for (int i = 0; i < 3; ++i) {
        const PathKey& a = *saved.keys[i];
        const PathKey& b = *loaded.keys[i];
        EXPECT_TRUE(sameBits(a.position.x, b.position.x) && sameBits(a.position.y, b.position.y) &&
                    sameBits(a.position.z, b.position.z))
            << i;
        EXPECT_TRUE(sameBits(a.orientation.w, b.orientation.w) && sameBits(a.orientation.x, b.orientation.x) &&
                    sameBits(a.orientation.y, b.orientation.y) && sameBits(a.orientation.z, b.orientation.z))
            << i;
        EXPECT_EQ(a.time, b.time) << i;
    }
    // An open path writes 0.
    saved.closed = false;
    // Overwrites the same file, so reopened sees only the second save.
    ASSERT_TRUE(saved.save(dir.c_str(), name.c_str()));
    CameraPath reopened;
    ASSERT_TRUE(reopened.load(loadDir().c_str(), name.c_str()));
    EXPECT_FALSE(reopened.closed);
}

TEST_F(PathFiles, LoadRefusesAPathWithKeysAndAMissingFile) {
    CameraPath path;
    // A missing file fails and leaves the path empty.
    EXPECT_FALSE(path.load(loadDir().c_str(), "no_such_path.pth"));
    EXPECT_EQ(path.count, 0);
    writeFile(dir + name, header(1, 0));
    path.addKey(makeKey({1, 2, 3}, {1, 0, 0, 0}, 5));
    // The file is well formed, yet a path that already holds keys refuses it: the key stays and
    // closed keeps false instead of taking the file's 1.
    EXPECT_FALSE(path.load(loadDir().c_str(), name.c_str()));
    EXPECT_EQ(path.count, 1);
    EXPECT_FALSE(path.closed);
    // save fails when its directory does not exist.
    EXPECT_FALSE(path.save("/nonexistent-directory/", "x.pth"));
}

TEST_F(PathFiles, OutsideCountsAreBoundedByTheData) {
    // Negative count: no keys.
    writeFile(dir + name, header(0, -5));
    CameraPath negative;
    // A negative count is not a failure of load; it just yields no keys.
    ASSERT_TRUE(negative.load(loadDir().c_str(), name.c_str()));
    EXPECT_EQ(negative.count, 0);

    // A count far beyond two stored keys: only the stored keys.
    std::vector<unsigned char> b = header(1, 0x7FFFFFFF);
    for (int k = 0; k < 2; ++k) {
        addFloats(b, {1.0f * k, 2, 3, 1, 0, 0, 0});
        addInt(b, 100 * k);
    }
    writeFile(dir + name, b);
    CameraPath huge;
    ASSERT_TRUE(huge.load(loadDir().c_str(), name.c_str()));
    EXPECT_EQ(huge.count, 2);
    EXPECT_EQ(huge.keys[1]->time, 100);

    // A key cut short keeps its constructed values where the data ends.
    b = header(0, 2);
    addFloats(b, {4, 5, 6, 0.5f, 0.5f, 0.5f, 0.5f});
    addInt(b, 250);
    // The second key gets 16 bytes of floats, so position and orientation.w are read and the rest
    // keeps PathKey's constructed values.
    addFloats(b, {7, 8, 9, 0.0f});  // position and orientation.w only
    b.push_back(0x80);              // one stray byte of orientation.x
    writeFile(dir + name, b);
    CameraPath shortFile;
    ASSERT_TRUE(shortFile.load(loadDir().c_str(), name.c_str()));
    ASSERT_EQ(shortFile.count, 2);
    const PathKey& cut = *shortFile.keys[1];
    EXPECT_EQ(cut.position.z, 9.0f);
    EXPECT_EQ(cut.orientation.w, 0.0f);
    // The stray 0x80 byte is not taken into orientation.x: a field is only filled when all four of
    // its bytes are there.
    EXPECT_EQ(cut.orientation.x, 0.0f);
    EXPECT_EQ(cut.orientation.y, 0.0f);
    EXPECT_EQ(cut.time, 0);

    // A file too short for the count: no keys, the closed flag as read.
    writeFile(dir + name, {1, 2});
    CameraPath stub;
    ASSERT_TRUE(stub.load(loadDir().c_str(), name.c_str()));
    EXPECT_EQ(stub.count, 0);
    EXPECT_TRUE(stub.closed);
}

TEST_F(PathFiles, WhatIsWrongWithAFileIsReported) {
    // Builds a well-formed file whose keys all sit at (x, 2, 3) with the identity orientation, one
    // key per listed time.
    auto keys = [](std::initializer_list<int> times, float x = 1.0f) {
        std::vector<unsigned char> b = header(0, static_cast<int32_t>(times.size()));
        for (int t : times) {
            addFloats(b, {x, 2, 3, 1, 0, 0, 0});
            addInt(b, t);
        }
        return b;
    };
    std::vector<unsigned char> cut = keys({0, 100});
    // Removes the last 10 bytes, which lie inside the second key.
    cut.resize(cut.size() - 10);
    std::vector<unsigned char> longer = keys({0, 100});
    longer.push_back(7);
    std::vector<unsigned char> announced = keys({0, 100});
    // Byte 0 is the closed flag, so byte 1 is the count's lowest byte: 2 becomes 3.
    announced[1] = 3;  // three keys announced, two stored
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* cause;  // empty: nothing wrong
    } cases[] = {
        {"two good keys", keys({0, 100}), ""},
        {"empty file", {}, "file is truncated"},
        {"last key cut short", cut, "file is truncated"},
        {"more keys announced than stored", announced, "file is truncated (3 keys announced, 2 present)"},
        {"bytes after the last key", longer, "not a camera path (1 bytes follow the last key)"},
        {"negative count", header(0, -5), "not a camera path (its key count is negative)"},
        {"times out of order", keys({100, 0}), "not a camera path (key times are not in ascending order)"},
        {"not a number", keys({0, 100}, NAN), "not a camera path (key 1 holds a value that is not a number)"},
    };
    for (const auto& c : cases) {
        writeFile(dir + name, c.bytes);
        CameraPath path;
        FileError error;
        // load returns true for every malformed file here; what is wrong shows only in
        // error.cause.
        EXPECT_TRUE(path.load(loadDir().c_str(), name.c_str(), &error)) << c.what;
        EXPECT_EQ(error.cause, c.cause) << c.what;
    }
    // A missing file is not read at all.
    std::remove((dir + name).c_str());
    CameraPath missing;
    FileError error;
    // Unlike a malformed file, a missing one makes load return false.
    EXPECT_FALSE(missing.load(loadDir().c_str(), name.c_str(), &error));
    EXPECT_EQ(error.cause, "file not found");
}

TEST(CameraPath, NeighboursAtTheEnds) {
    CameraPath path;
    for (int i = 0; i < 3; ++i) path.addKey(makeKey({static_cast<float>(i), 0, 0}, {1, 0, 0, 0}, 1000 * i));
    PathKey* p;
    PathKey* n;
    // On an open path the first key has no previous key and the last no next, so the key itself
    // stands in on that side.
    path.neighbours(0, p, n);
    EXPECT_EQ(p, path.keys[0]);
    EXPECT_EQ(n, path.keys[1]);
    path.neighbours(2, p, n);
    EXPECT_EQ(p, path.keys[1]);
    EXPECT_EQ(n, path.keys[2]);
    path.closed = true;
    // Once closed, the neighbours wrap: key 0's previous is key 2 and key 2's next is key 0.
    path.neighbours(0, p, n);
    EXPECT_EQ(p, path.keys[2]);
    path.neighbours(2, p, n);
    EXPECT_EQ(n, path.keys[0]);
}

TEST(CameraPath, TangentsAreHalfTheNeighbourDifference) {
    CameraPath path;
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, 0));
    path.addKey(makeKey({2, 4, 0}, {0, 1, 0, 0}, 1000));
    path.addKey(makeKey({6, 0, 8}, {0, 0, 1, 0}, 2000));
    // Key 1's tangents are half of key 2 minus key 0: position (6, 0, 8) / 2 = (3, 0, 4),
    // orientation w (0 - 1) / 2 = -0.5 and y (1 - 0) / 2 = 0.5.
    path.computeTangents();
    EXPECT_EQ(path.keys[1]->positionTangentIn.x, 3.0f);
    EXPECT_EQ(path.keys[1]->positionTangentOut.z, 4.0f);
    EXPECT_EQ(path.keys[1]->orientationTangentOut.w, -0.5f);
    EXPECT_EQ(path.keys[1]->orientationTangentIn.y, 0.5f);
    // Open ends use the key itself on the missing side.
    EXPECT_EQ(path.keys[0]->positionTangentOut.x, 1.0f);
    EXPECT_EQ(path.keys[2]->positionTangentIn.x, 2.0f);
}

TEST(CameraPath, EvaluateEmptyAndSingleKey) {
    CameraPath path;
    PathKey out;
    out.position = {9, 9, 9};
    // An empty path overwrites out with the origin and the identity orientation, whatever out held
    // before.
    path.evaluate(500, out);
    EXPECT_EQ(out.position.x, 0.0f);
    EXPECT_EQ(out.orientation.w, 1.0f);

    path.addKey(makeKey({1, 2, 3}, {0.5f, 0.5f, 0.5f, 0.5f}, 0));
    path.computeTangents();
    // A single key is returned exactly at its own time.
    path.evaluate(0, out);
    EXPECT_EQ(out.position.x, 1.0f);
    EXPECT_EQ(out.position.z, 3.0f);
    EXPECT_EQ(out.orientation.y, 0.5f);
}

TEST(CameraPath, OpenPathHoldsTheLastKeyAfterItsTime) {
    CameraPath path;
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, 0));
    path.addKey(makeKey({10, 0, 0}, {0.9f, 0.1f, 0.2f, 0.3f}, 1000));
    path.addKey(makeKey({10, 5, 0.1f}, {0.8f, 0.2f, 0.3f, 0.4f}, 2000));
    path.computeTangents();
    PathKey out;
    // One millisecond past the last key, the open path holds the last key exactly, with no
    // extrapolation along its tangent.
    path.evaluate(2001, out);
    EXPECT_EQ(out.position.y, 5.0f);
    EXPECT_EQ(out.position.z, 0.1f);
    EXPECT_EQ(out.orientation.w, 0.8f);
    EXPECT_EQ(out.orientation.z, 0.4f);
}

TEST(CameraPath, KeysAreReachedAtThePreviousKeysTime) {
    CameraPath path;
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, 0));
    path.addKey(makeKey({10, 0, 0}, {1, 0, 0, 0}, 1000));
    path.addKey(makeKey({10, 10, 0}, {1, 0, 0, 0}, 2000));
    path.addKey(makeKey({0, 10, 0}, {1, 0, 0, 0}, 3000));
    path.computeTangents();
    PathKey out;
    // At t = 0 the first key; on (0, 1000] the curve runs from key 1 to key 2,
    // so key 2 is reached at key 1's time, key 3 at key 2's.
    path.evaluate(0, out);
    EXPECT_FLOAT_EQ(out.position.x, 0.0f);
    path.evaluate(1000, out);
    EXPECT_FLOAT_EQ(out.position.x, 10.0f);
    EXPECT_FLOAT_EQ(out.position.y, 10.0f);
    path.evaluate(2000, out);
    EXPECT_FLOAT_EQ(out.position.x, 0.0f);
    EXPECT_FLOAT_EQ(out.position.y, 10.0f);
    // Half way from key 2 to key 3, with tangents (-5, 5) and (-5, 0).
    path.evaluate(1500, out);
    // At s = 0.5 the Hermite curve gives 0.5 * (p1 + p2) + 0.125 * (m1 - m2): x = 5 + 0.125 * (-5
    // + 5) = 5 and y = 10 + 0.125 * (5 - 0) = 10.625.
    EXPECT_NEAR(out.position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(out.position.y, 10.625f, 1e-5f);
}

TEST(CameraPath, ClosedPathWrapsAroundItsLastKeyTime) {
    CameraPath path;
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, 2500));
    path.addKey(makeKey({4, 0, 0}, {0.9f, 0.3f, 0, 0}, 5000));
    path.addKey(makeKey({4, 4, 0}, {0.9f, 0, 0.3f, 0}, 7500));
    path.addKey(makeKey({0, 4, 1}, {0.9f, 0, 0, 0.3f}, 10000));
    path.closed = true;
    path.computeTangents();
    PathKey wrapped, direct;
    for (int t : {2500, 3100, 9000}) {
        // The loop's length is the last key's time, 10000, so adding it must give the very same
        // pose, compared with exact equality.
        path.evaluate(10000 + t, wrapped);
        path.evaluate(t, direct);
        EXPECT_EQ(wrapped.position.x, direct.position.x) << t;
        EXPECT_EQ(wrapped.position.y, direct.position.y) << t;
        EXPECT_EQ(wrapped.orientation.x, direct.orientation.x) << t;
    }
    // The first segment runs from 0 to the first key's time.
    path.evaluate(0, direct);
    EXPECT_FLOAT_EQ(direct.position.x, 0.0f);
    EXPECT_FLOAT_EQ(direct.position.y, 0.0f);
    path.evaluate(2500, direct);
    // At key 0's time the pose is key 1's, following the same one-key shift as on open paths.
    EXPECT_FLOAT_EQ(direct.position.x, 4.0f);
}

TEST(CameraPath, OrientationFollowsTheShorterArc) {
    // Key 2 stores a turn of 0.6 rad about y negated (opposite hemisphere to key 1).
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    CameraPath path;
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, 0));
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, 1000));
    // (-c, 0, -s, 0) is the same rotation as (c, 0, s, 0), a turn of 2 * 0.3 = 0.6 rad about y,
    // but with the opposite sign of key 1.
    path.addKey(makeKey({0, 0, 0}, {-c, 0, -s, 0}, 2000));
    path.addKey(makeKey({0, 0, 0}, {-c, 0, -s, 0}, 3000));
    path.computeTangents();
    PathKey out;
    // Evaluation takes the sign of the quaternion into account: interpolating the raw components
    // would pass near zero and give no half turn.
    path.evaluate(500, out);  // half way from key 1 to key 2
    // Half the turn, the short way: about 0.3 rad about +y.
    const Quaternion& q = out.orientation;
    const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Divided by the length because the interpolated quaternion need not be unit.
    EXPECT_GT(q.w / len, 0.9f);
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), 0.3f, 0.02f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST(CameraPath, DegenerateClosedPathsGiveFinitePoses) {
    // Every key at time 0: the loop has no length.
    CameraPath allZero;
    allZero.addKey(makeKey({1, 2, 3}, {1, 0, 0, 0}, 0));
    allZero.addKey(makeKey({4, 5, 6}, {0, 1, 0, 0}, 0));
    allZero.closed = true;
    allZero.computeTangents();
    PathKey out;
    // Every key at time 0 gives a loop of zero length, so times from 0 to 100000 all fall on that
    // empty loop.
    for (int t : {0, 1, 777, 100000}) {
        allZero.evaluate(t, out);
        EXPECT_TRUE(finitePose(out)) << t;
    }
    // First key at time 0, evaluated at a multiple of the loop length.
    CameraPath loop;
    loop.addKey(makeKey({1, 0, 0}, {1, 0, 0, 0}, 0));
    loop.addKey(makeKey({2, 0, 0}, {1, 0, 0, 0}, 4000));
    loop.addKey(makeKey({3, 0, 0}, {1, 0, 0, 0}, 8000));
    loop.closed = true;
    loop.computeTangents();
    for (int t : {0, 8001, 16000, 24000}) {
        loop.evaluate(t, out);
        EXPECT_TRUE(finitePose(out)) << t;
    }
    // 16000 is two loop lengths of 8000, so it wraps to time 0, which gives key 0's pose.
    loop.evaluate(16000, out);
    EXPECT_FLOAT_EQ(out.position.x, 1.0f) << "the first key's pose";
}

TEST(CameraPath, KeyTimesFarApartDoNotOverflow) {
    // The segment from key 1 to key 2 runs while t goes from INT32_MIN to
    // INT32_MAX, 2^32 - 1 ms: t = 0 lies half way (s = 0.5). Tangents 10 and 5
    // give 0.5 * 10 + 0.125 * 10 + 0.5 * 20 - 0.125 * 5 = 15.625.
    CameraPath path;
    path.addKey(makeKey({0, 0, 0}, {1, 0, 0, 0}, INT32_MIN));
    path.addKey(makeKey({10, 0, 0}, {1, 0, 0, 0}, INT32_MAX));
    path.addKey(makeKey({20, 0, 0}, {1, 0, 0, 0}, INT32_MAX));
    path.computeTangents();
    PathKey out;
    // t = 0 lies in the segment that ends at INT32_MAX, and its span of 2^32 - 1 ms does not fit
    // in an int32.
    path.evaluate(0, out);
    EXPECT_NEAR(out.position.x, 15.625f, 1e-3f);
}

}  // namespace
