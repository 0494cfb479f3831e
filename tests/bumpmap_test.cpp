#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/fileerror.h"
#include "surface/bumpmapbitmap.h"
#include "surface/bumpmapmovingwater.h"
#include "surface/gradientnoise.h"
#include "surface/randomgenerator.h"

namespace {

constexpr int MAP = 64;

// A 64 x 64 map of one height with a few heights set.
struct Heights {
    ORV_bumpmapBitmap map;
    explicit Heights(uint8_t level) {
        map.allocate(MAP, MAP);
        for (int i = 0; i < MAP * MAP; ++i) map.heights[i] = level;
    }
    void set(int x, int y, uint8_t h) { map.heights[y * MAP + x] = h; }
    Vector3 at(float u, float v) {
        Vector3 n;
        map.perturbNormal(u, v, n);
        return n;
    }
};

void expectVector(const Vector3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

TEST(BumpmapBitmap, FlatMapGivesTheUnperturbedNormalEverywhere) {
    Heights flat(77);
    for (float u : {0.0f, 0.3f, -0.7f, 5.25f, -13.0f})
        for (float v : {0.0f, 0.9f, -2.5f}) expectVector(flat.at(u, v), 0, -1, 0, "flat");
}

TEST(BumpmapBitmap, SteepestStepGivesTheNormalisedSlope) {
    // Column 10 sees 0 on its left and 255 on its right.
    Heights step(0);
    for (int y = 0; y < MAP; ++y) step.set(11, y, 255);
    const float u = 9.5f / MAP;  // 64 * u + 0.5 = 10
    const float len = std::sqrt(255.0f * 255.0f + 153.0f * 153.0f);
    expectVector(step.at(u, 0.5f), 255.0f / len, -153.0f / len, 0, "step right");
    EXPECT_NEAR(255.0f / len, 0.8575f, 1e-4f);
    // Column 12 sees the step the other way round.
    expectVector(step.at(11.5f / MAP, 0.5f), -255.0f / len, -153.0f / len, 0, "step left");
    // The same along v gives a z slope.
    Heights rows(0);
    for (int x = 0; x < MAP; ++x) rows.set(x, 11, 255);
    expectVector(rows.at(0.5f, 9.5f / MAP), 0, -153.0f / len, 255.0f / len, "step down");
}

TEST(BumpmapBitmap, NegativeCoordinatesWrapWithMathematicalModulo) {
    // A single raised texel at column 1: column 0 sees it on its right (+x
    // slope), column 2 on its left (-x slope), columns 1 and 63 see none.
    Heights one(0);
    for (int y = 0; y < MAP; ++y) one.set(1, y, 200);
    struct Case {
        float u;
        int expectedSign;
    } cases[] = {
        {0.0f, +1},            // 0.5 rounds to 0
        {-1.0f, +1},           // -63.5 rounds to -64, wraps to column 0, never to 64
        {-3.0f, +1},           // -191.5 rounds to -192
        {-1.5f / MAP, 0},      // -1 wraps to column 63
        {-2.0f / MAP, 0},      // -1.5 rounds to -2: column 62
        {1.5f / MAP, -1},      // column 2
        {1.5f / MAP - 1, -1},  // column 2, one map to the left
    };
    for (const Case& c : cases) {
        const Vector3 n = one.at(c.u, 0.25f);
        const int sign = n.x > 0.5f ? 1 : (n.x < -0.5f ? -1 : (n.x == 0.0f ? 0 : 99));
        EXPECT_EQ(sign, c.expectedSign) << "u = " << c.u << ", x = " << n.x;
    }
}

TEST(BumpmapBitmap, MissingFileLeavesAFlatMapWithoutHeights) {
    ORV_bumpmapBitmap map;
    FileError error;
    EXPECT_FALSE(map.load("/nonexistent/height.zdf", &error));
    EXPECT_EQ(error.cause, "file not found");
    EXPECT_EQ(map.heights, nullptr);
    Vector3 n;
    map.perturbNormal(0.3f, 0.4f, n);
    expectVector(n, 0, -1, 0, "no heights");
}

TEST(BumpmapBitmap, LoadTakesTheFirstStoredByteOfEachPixel) {
    // 3 x 2, 24 bits: pixel k stored as (B, G, R) = (10 * k, 99, 200).
    const std::string path = ::testing::TempDir() + "bump_load_test.tga";
    std::vector<unsigned char> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
    for (int k = 0; k < 6; ++k) {
        file.push_back(static_cast<unsigned char>(10 * k));
        file.push_back(99);
        file.push_back(200);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);

    ORV_bumpmapBitmap map;
    ASSERT_TRUE(map.load(path.c_str()));
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(map.heights[k], 10 * k) << k;

    // A wrong image type is refused.
    file[2] = 10;
    f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    EXPECT_FALSE(map.load(path.c_str()));
    EXPECT_EQ(map.heights, nullptr);
    std::remove(path.c_str());
}

// A map mirrored in both directions with gentle slopes: heights
// 100 + column + 2 * row in the first quarter (differences up to 4 inside it,
// 0 and +-1 on the mirror lines and the wrap-around).
void fillMirrored(ORV_bumpmapBitmap& map, int width, int height) {
    map.allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int qx = x < width / 2 ? x : width - 1 - x;
            const int qy = y < height / 2 ? y : height - 1 - y;
            map.heights[y * width + x] = static_cast<uint8_t>(100 + qx + 2 * qy);
        }
}

// perturbNormal of both maps agrees bit for bit at the centre of every texel
// and one map further in each direction.
void expectSameNormals(ORV_bumpmapBitmap& a, ORV_bumpmapBitmap& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (float shift : {0.0f, -1.0f, 1.0f}) {
                const float u = (static_cast<float>(x) - 0.5f) / static_cast<float>(a.width) + shift;
                const float v = (static_cast<float>(y) - 0.5f) / static_cast<float>(a.height) - shift;
                Vector3 p, q;
                a.perturbNormal(u, v, p);
                b.perturbNormal(u, v, q);
                ASSERT_EQ(p.x, q.x) << x << "," << y << " shift " << shift;
                ASSERT_EQ(p.y, q.y) << x << "," << y << " shift " << shift;
                ASSERT_EQ(p.z, q.z) << x << "," << y << " shift " << shift;
            }
}

TEST(BumpmapBitmap, SlopeTableGivesTheNormalsOfTheHeights) {
    const int sizes[][2] = {{8, 6}, {16, 16}, {10, 4}};
    for (const auto& size : sizes) {
        ORV_bumpmapBitmap table, plain;
        fillMirrored(table, size[0], size[1]);
        fillMirrored(plain, size[0], size[1]);
        EXPECT_TRUE(table.prepare()) << size[0] << "x" << size[1];
        expectSameNormals(table, plain);
    }
}

TEST(BumpmapBitmap, SlopeTableOnlyForMirroredGentleMaps) {
    struct Case {
        const char* what;
        int width, height;
        int x, y;  // texel given height h after filling, -1 none
        uint8_t h;
        bool mirrored;  // the same height at the texel's three mirror images
        bool expected;
    } cases[] = {
        {"mirrored, gentle", 8, 8, -1, -1, 0, false, true},
        {"odd width", 7, 8, -1, -1, 0, false, false},
        {"not mirrored", 8, 8, 6, 2, 104, false, false},
        {"mirrored with a step of 9", 8, 8, 1, 1, 111, true, false},
    };
    for (const Case& c : cases) {
        ORV_bumpmapBitmap map, plain;
        fillMirrored(map, c.width, c.height);
        fillMirrored(plain, c.width, c.height);
        if (c.x >= 0) {
            const int mx = c.mirrored ? c.width - 1 - c.x : c.x, my = c.mirrored ? c.height - 1 - c.y : c.y;
            for (uint8_t* h : {map.heights, plain.heights})
                for (int y : {c.y, my})
                    for (int x : {c.x, mx}) h[y * c.width + x] = c.h;
        }
        EXPECT_EQ(map.prepare(), c.expected) << c.what;
        // With or without the table the normals are those of the heights.
        expectSameNormals(map, plain);
    }
}

TEST(BumpmapBitmap, NewHeightsDropTheSlopeTable) {
    ORV_bumpmapBitmap map, plain;
    fillMirrored(map, 8, 8);
    ASSERT_TRUE(map.prepare());
    // Allocating again starts flat and without the old table.
    map.allocate(8, 8);
    plain.allocate(8, 8);
    map.heights[3 * 8 + 4] = 50;
    plain.heights[3 * 8 + 4] = 50;
    expectSameNormals(map, plain);
}

// The generated water takes the table, and it answers like the heights.
TEST(BumpmapMovingWater, FullSizeMapsUseTheSlopeTable) {
    RandomGenerator random;  // from seed 1, as the scene draws them
    ORV_bumpmapMovingWater water;
    water.generate(2048, 2048, random);
    for (ORV_bumpmapBitmap* map : {&water.first, &water.second}) {
        ORV_bumpmapBitmap plain;
        plain.allocate(2048, 2048);
        std::memcpy(plain.heights, map->heights, 2048 * 2048);
        EXPECT_TRUE(map->prepare());
        expectSameNormals(*map, plain);
    }
}

TEST(RandomGenerator, StartsFromSeedOne) {
    RandomGenerator r;
    const int first[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : first) EXPECT_EQ(r.next(), expected);
}

TEST(GradientNoise, ZeroOnTheLatticeAndSmallBetween) {
    RandomGenerator r;
    GradientNoise noise(r);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(noise.noise(static_cast<float>(k), static_cast<float>(3 * k)), 0.0f);
    float largest = 0;
    for (int k = 0; k < 400; ++k) largest = std::fmax(largest, std::fabs(noise.noise(k * 0.173f, k * 0.291f)));
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, 1.0f);
    // 767 numbers were drawn: the next one is the 768th of the sequence.
    RandomGenerator fresh;
    for (int k = 0; k < 767; ++k) fresh.next();
    EXPECT_EQ(r.next(), fresh.next());
}

// First bytes of generated maps, worked out independently from the generator,
// the noise and the mirroring rules.
TEST(BumpmapMovingWater, GeneratedMapsArePinnedAndMirrored) {
    RandomGenerator random;  // from seed 1, as the scene draws them
    ORV_bumpmapMovingWater water;
    water.generate(MAP, MAP, random);
    ASSERT_NE(water.first.heights, nullptr);
    ASSERT_NE(water.second.heights, nullptr);
    EXPECT_EQ(water.width, 0) << "the water object's own size stays unused";
    const uint8_t first[3][8] = {{127, 107, 87, 77, 80, 97, 119, 139},
                                 {109, 93, 80, 75, 83, 102, 123, 142},
                                 {119, 119, 115, 111, 109, 110, 115, 121}};
    const uint8_t second[3][8] = {{127, 125, 129, 133, 136, 136, 130, 119},
                                  {108, 108, 116, 129, 141, 149, 150, 141},
                                  {120, 107, 100, 102, 110, 123, 134, 133}};
    const int rows[3] = {0, 1, 26};
    for (int r = 0; r < 3; ++r) {
        for (int j = 0; j < 8; ++j) {
            const int i = rows[r];
            EXPECT_EQ(water.first.heights[i * MAP + j], first[r][j]) << i << "," << j;
            EXPECT_EQ(water.second.heights[i * MAP + j], second[r][j]) << i << "," << j;
        }
    }
    // Mirror symmetry in both directions.
    for (int i = 0; i < MAP; i += 7)
        for (int j = 0; j < MAP; j += 5) {
            const uint8_t h = water.first.heights[i * MAP + j];
            EXPECT_EQ(water.first.heights[(MAP - 1 - i) * MAP + j], h);
            EXPECT_EQ(water.first.heights[i * MAP + (MAP - 1 - j)], h);
        }
}

TEST(BumpmapMovingWater, FullSizeMapsStartAsPinned) {
    RandomGenerator random;  // from seed 1, as the scene draws them
    ORV_bumpmapMovingWater water;
    water.generate(2048, 2048, random);
    const uint8_t first[8] = {127, 126, 126, 125, 125, 124, 124, 123};
    const uint8_t secondRow37[8] = {106, 106, 105, 105, 105, 105, 105, 105};
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(water.first.heights[j], first[j]) << j;
        EXPECT_EQ(water.second.heights[37 * 2048 + j], secondRow37[j]) << j;
    }
}

TEST(BumpmapMovingWater, OffsetsFollowTime) {
    ORV_bumpmapMovingWater water;
    water.animate(0);
    EXPECT_EQ(water.waveOffset[0], 0.0f);
    EXPECT_EQ(water.waveOffset[1], 100.0f);
    EXPECT_EQ(water.waveOffset[2], 0.0f);
    EXPECT_EQ(water.waveOffset[3], 100.0f);
    water.animate(1000);
    EXPECT_NEAR(water.waveOffset[0], 100.0f * std::sin(1.4f), 1e-4f);
    EXPECT_NEAR(water.waveOffset[1], 100.0f * std::cos(2.0f), 1e-4f);
    EXPECT_NEAR(water.waveOffset[2], 100.0f * std::sin(-2.6f), 1e-4f);
    EXPECT_NEAR(water.waveOffset[3], 100.0f * std::cos(-3.0f), 1e-4f);
    const float again = water.waveOffset[2];
    water.animate(1000);
    EXPECT_EQ(water.waveOffset[2], again);
}

TEST(BumpmapMovingWater, AveragesTheTwoMapsAtTheirOffsets) {
    ORV_bumpmapMovingWater water;
    water.first.allocate(MAP, MAP);
    water.second.allocate(MAP, MAP);
    water.animate(0);
    Vector3 n;
    water.perturbNormal(0.3f, 0.6f, n);
    expectVector(n, 0, -1, 0, "both flat");
    // Opposite slopes everywhere: a ramp up in one map, down in the other.
    for (int y = 0; y < MAP; ++y)
        for (int x = 0; x < MAP; ++x) {
            water.first.heights[y * MAP + x] = static_cast<uint8_t>(4 * x);
            water.second.heights[y * MAP + x] = static_cast<uint8_t>(252 - 4 * x);
        }
    water.perturbNormal(0.3f, 0.6f, n);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_LT(n.y, -0.9f);
    EXPECT_GT(n.y, -1.0f) << "the average of two tilted unit normals is shorter than unit";
}

}  // namespace
