#include <gtest/gtest.h>

#include <cstring>

#include "raytracer/vecmath.h"

static uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(Sentinels, HaveTheirExactBitPatterns) {
    EXPECT_EQ(bitsOf(HIT_FAR), 0x7F7FC99Eu);
    EXPECT_EQ(bitsOf(HIT_NEAR), 0xFF7FC99Eu);
    EXPECT_EQ(bitsOf(SEARCH_LIMIT), 0x7F7FEE23u);
}
