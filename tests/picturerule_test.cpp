// The picture rule on small made-up pictures: 100x100 pixels, so 0.5 % is 50
// pixels and 0.05 % of the pixels off edges is 5 (smooth old picture) or 4.9
// (old picture with its edge, whose two columns hold 200 pixels).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "output/picturerule.h"

namespace {

constexpr int SIZE = 100;
constexpr int EDGE_X = 50;       // the old picture's red channel steps up between columns 49 and 50
constexpr uint32_t BASE = 100u;  // level of every channel left of the step
constexpr int RED = 16, GREEN = 8, BLUE = 0, UNUSED_BYTE = 24;  // channel shifts

// A vertical run of pixels of the new picture moved up by some levels in one channel.
struct Change {
    int x, y, count, levels;
    int channel = GREEN;
};

// What comparePictures should find.
struct Figures {
    long offEdge, differing, differingOnEdge, speckles, offEdgeSmall;
};

struct Case {
    const char* what;
    int step;  // levels of the old picture's red step (0: smooth)
    std::vector<Change> changes;
    Figures expected;
    unsigned failed;
};

const uint32_t GREY = BASE << RED | BASE << GREEN | BASE << BLUE;
constexpr unsigned ALONE = RULE_ON_EDGES | RULE_SPECKLE;  // a single differing pixel off edges breaks both

// Columns of pixels: EDGE_X - 1 and EDGE_X lie on the edge (when the step is
// more than 24 levels), EDGE_X - 2 beside it, 10, 11 and 20 in smooth areas.
const Case CASES[] = {
    {"identical pictures", 40, {}, {9800, 0, 0, 0, 0}, 0},
    {"one pixel on the edge", 40, {{EDGE_X, 10, 1, 40}}, {9800, 1, 1, 0, 0}, 0},
    {"one pixel in the smooth area: a speckle", 0, {{10, 10, 1, 40}}, {10000, 1, 0, 1, 1}, ALONE},
    {"a speckle in a corner", 0, {{SIZE - 1, SIZE - 1, 1, 40}}, {10000, 1, 0, 1, 1}, ALONE},
    {"a speckle beside 40 edge pixels",
     40,
     {{EDGE_X - 1, 0, 40, 40}, {10, 80, 1, 40}},
     {9800, 41, 40, 1, 1},
     RULE_SPECKLE},
    {"diagonal neighbours off the edge",
     40,
     {{EDGE_X - 1, 0, 40, 40}, {10, 80, 1, 40}, {11, 81, 1, 40}},
     {9800, 42, 40, 0, 2},
     0},
    {"an edge only the new picture has is none",
     0,
     {{20, 0, SIZE, 40}},
     {10000, 100, 0, 0, 100},
     RULE_DIFFERING_SHARE | RULE_ON_EDGES | RULE_OFF_EDGE_SHARE},
    {"50 pixels on the edge differ: 0.5 %", 40, {{EDGE_X, 0, 50, 40}}, {9800, 50, 50, 0, 0}, 0},
    {"51 pixels on the edge differ",
     40,
     {{EDGE_X, 0, 50, 40}, {EDGE_X - 1, 0, 1, 40}},
     {9800, 51, 51, 0, 0},
     RULE_DIFFERING_SHARE},
    {"19 of 20 on the edge: 95 %", 40, {{EDGE_X - 1, 0, 19, 40}, {EDGE_X - 2, 0, 1, 40}}, {9800, 20, 19, 0, 1}, 0},
    {"18 of 19 on the edge",
     40,
     {{EDGE_X - 1, 0, 18, 40}, {EDGE_X - 2, 0, 1, 40}},
     {9800, 19, 18, 0, 1},
     RULE_ON_EDGES},
    {"5 of 10000 off the edges 8 levels apart", 0, {{20, 0, 5, 8}}, {10000, 0, 0, 0, 5}, 0},
    {"6 of 10000 off the edges 8 levels apart", 0, {{20, 0, 6, 8}}, {10000, 0, 0, 0, 6}, RULE_OFF_EDGE_SHARE},
    {"5 of 9800 off the edge 8 levels apart", 40, {{20, 0, 5, 8}}, {9800, 0, 0, 0, 5}, RULE_OFF_EDGE_SHARE},
    {"16 levels do not differ", 0, {{10, 10, 1, 16}}, {10000, 0, 0, 0, 1}, 0},
    {"17 levels differ", 0, {{10, 10, 1, 17}}, {10000, 1, 0, 1, 1}, ALONE},
    {"4 levels are no small difference", 0, {{10, 10, 1, 4}}, {10000, 0, 0, 0, 0}, 0},
    {"17 levels in blue alone differ", 0, {{10, 10, 1, 17, BLUE}}, {10000, 1, 0, 1, 1}, ALONE},
    {"17 levels in red alone differ", 0, {{10, 10, 1, 17, RED}}, {10000, 1, 0, 1, 1}, ALONE},
    {"the unused top byte is no difference", 0, {{10, 10, 1, 40, UNUSED_BYTE}}, {10000, 0, 0, 0, 0}, 0},
    {"a step of 24 levels is no edge", 24, {{EDGE_X, 10, 1, 40}}, {10000, 1, 0, 1, 1}, ALONE},
    {"a step of 25 levels is an edge", 25, {{EDGE_X, 10, 1, 40}}, {9800, 1, 1, 0, 0}, 0},
};

struct Pair {
    std::vector<uint32_t> before, after;
};

Pair makePair(const Case& c) {
    Pair p;
    p.before.assign(SIZE * SIZE, GREY);
    for (int y = 0; y < SIZE; ++y)
        for (int x = EDGE_X; x < SIZE; ++x) p.before[y * SIZE + x] += static_cast<uint32_t>(c.step) << RED;
    p.after = p.before;
    for (const Change& change : c.changes)
        for (int y = change.y; y < change.y + change.count; ++y)
            p.after[y * SIZE + change.x] += static_cast<uint32_t>(change.levels) << change.channel;
    return p;
}

}  // namespace

TEST(PictureRule, FiguresAndClausesOfEveryCase) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Pair p = makePair(c);
        const PictureComparison result = comparePictures(p.before.data(), p.after.data(), SIZE, SIZE);
        EXPECT_EQ(result.pixels, SIZE * SIZE);
        EXPECT_EQ(result.offEdge, c.expected.offEdge);
        EXPECT_EQ(result.differing, c.expected.differing);
        EXPECT_EQ(result.differingOnEdge, c.expected.differingOnEdge);
        EXPECT_EQ(result.speckles, c.expected.speckles);
        EXPECT_EQ(result.offEdgeSmall, c.expected.offEdgeSmall);
        EXPECT_EQ(result.failed, c.failed) << failedClausesText(result.failed);
        EXPECT_EQ(result.passes(), c.failed == 0);
    }
}

TEST(PictureRule, TheDifferencePictureMarksLargeAndSmallDifferences) {
    const std::vector<uint32_t> before = {0x906030u, 0x906030u, 0x906030u, 0x000000u};
    const std::vector<uint32_t> after = {0x906030u + 17u, 0x906030u + (5u << GREEN), 0x906030u + (4u << RED),
                                         0x000000u};
    const std::vector<uint32_t> picture = differencePicture(before.data(), after.data(), 2, 2);
    ASSERT_EQ(picture.size(), before.size());
    EXPECT_EQ(picture[0], DIFFERENCE_LARGE_COLOR);
    EXPECT_EQ(picture[1], DIFFERENCE_SMALL_COLOR);
    EXPECT_EQ(picture[2], 0x302010u);  // the old pixel at a third of its levels
    EXPECT_EQ(picture[3], 0x000000u);
}
