/*
 * Measures a pair of pictures against the rule of picturerule.h and turns the result into text or
 * a picture. comparePictures makes two passes: the first stores each pixel's largest channel
 * difference and marks edges from the old picture alone, and the second counts differing, on-edge,
 * speckle and off-edge pixels. The clause bits are then set by integer cross-multiplication.
 * comparisonText and failedClausesText put those counts and bits into words, and differencePicture
 * colours each pixel by the same thresholds.
 */
#include "output/picturerule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The rule's shares as whole-number ratios, so a share exactly at its limit
// is judged without rounding: at most 5 in 1000 differ, at least 95 in 100
// of them on edges, at most 5 in 10000 off edges differ slightly.
constexpr long long DIFFERING_PARTS = 5, DIFFERING_WHOLE = 1000;
constexpr long long ON_EDGE_PARTS = 95, ON_EDGE_WHOLE = 100;
constexpr long long OFF_EDGE_PARTS = 5, OFF_EDGE_WHOLE = 10000;

// One 8-bit channel after a shift of 0, 8 or 16 (blue, green, red); the top byte is never read.
constexpr uint32_t CHANNEL_MASK = 0xffu;
// Each channel is divided by this in the dimmed picture: 255 becomes 85.
constexpr int DIM_DIVISOR = 3;

// The largest difference of the three channels of two pixels, 0..255.
int levels(uint32_t a, uint32_t b) {
    int largest = 0;
    // Example: 0x102030 against 0x10ff30 differs only in green, 0x20 against 0xff, so the result
    // is 223.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d =
            std::abs(static_cast<int>((a >> shift) & CHANNEL_MASK) - static_cast<int>((b >> shift) & CHANNEL_MASK));
        largest = std::max(largest, d);
    }
    return largest;
}

// An empty whole gives 0, such as the off-edge share when every pixel lies on an edge.
double share(long part, long whole) { return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0; }

}  // namespace

double PictureComparison::differingShare() const { return share(differing, pixels); }
// With no differing pixels the on-edge share reads 1, matching the clause, which cannot fail then.
double PictureComparison::onEdgeShare() const { return differing > 0 ? share(differingOnEdge, differing) : 1.0; }
double PictureComparison::offEdgeSmallShare() const { return share(offEdgeSmall, offEdge); }

PictureComparison comparePictures(const uint32_t* oldPixels, const uint32_t* newPixels, int width, int height) {
    PictureComparison c;
    // Null pictures or a non-positive size give all-zero figures with no failed bits, so passes()
    // is true.
    if (oldPixels == nullptr || newPixels == nullptr || width <= 0 || height <= 0) return c;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; };

    // Each pixel's difference, and whether the old picture has an edge there.
    std::vector<uint8_t> difference(count);
    std::vector<uint8_t> edge(count, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = at(x, y);
            // levels never exceeds 255, so the narrowing to uint8_t loses nothing.
            difference[i] = static_cast<uint8_t>(levels(oldPixels[i], newPixels[i]));
            // Each pair of 4-neighbours once: the right and the lower one.
            if (x + 1 < width && levels(oldPixels[i], oldPixels[i + 1]) > RULE_EDGE_LEVELS) edge[i] = edge[i + 1] = 1;
            if (y + 1 < height && levels(oldPixels[i], oldPixels[at(x, y + 1)]) > RULE_EDGE_LEVELS)
                edge[i] = edge[at(x, y + 1)] = 1;
        }

    auto differs = [&](int x, int y) {
        // Positions outside the picture never differ, so border pixels have fewer neighbours that
        // can keep them from being speckles.
        return x >= 0 && y >= 0 && x < width && y < height && difference[at(x, y)] > RULE_DIFFERING_LEVELS;
    };
    c.pixels = static_cast<long>(count);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = at(x, y);
            // The off-edge count does not depend on differs: an off-edge pixel 5 to 16 apart
            // counts only here, and one more than 16 apart counts here and as differing.
            if (!edge[i]) {
                ++c.offEdge;
                if (difference[i] > RULE_SMALL_LEVELS) ++c.offEdgeSmall;
            }
            if (!differs(x, y)) continue;
            ++c.differing;
            if (edge[i]) {
                ++c.differingOnEdge;
                continue;
            }
            // A differing neighbour on an edge also keeps the pixel from being a speckle; the scan
            // stops at the first one found.
            bool alone = true;
            for (int dy = -1; dy <= 1 && alone; ++dy)
                for (int dx = -1; dx <= 1 && alone; ++dx)
                    if ((dx != 0 || dy != 0) && differs(x + dx, y + dy)) alone = false;
            if (alone) ++c.speckles;
        }

    // Example: 307200 pixels allow 1536, because 1536 × 1000 equals 307200 × 5; 1537 sets the bit.
    if (c.differing * DIFFERING_WHOLE > c.pixels * DIFFERING_PARTS) c.failed |= RULE_DIFFERING_SHARE;
    // With no differing pixels both sides are 0, so the bit stays clear.
    if (c.differingOnEdge * ON_EDGE_WHOLE < c.differing * ON_EDGE_PARTS) c.failed |= RULE_ON_EDGES;
    if (c.speckles > 0) c.failed |= RULE_SPECKLE;
    // Example: 200000 pixels off edges allow 100 that differ by more than 4 levels.
    if (c.offEdgeSmall * OFF_EDGE_WHOLE > c.offEdge * OFF_EDGE_PARTS) c.failed |= RULE_OFF_EDGE_SHARE;
    return c;
}

std::string failedClausesText(unsigned failed) {
    // The order of this table fixes the order of the clauses in the text.
    static const struct {
        unsigned clause;
        const char* text;
    } CLAUSES[] = {
        {RULE_DIFFERING_SHARE, "more than 0.5 % of the pixels differ by more than 16 levels"},
        {RULE_ON_EDGES, "fewer than 95 % of those lie on edges"},
        {RULE_SPECKLE, "speckle off the edges"},
        {RULE_OFF_EDGE_SHARE, "more than 0.05 % of the pixels off edges differ by more than 4 levels"},
    };
    std::string text;
    for (const auto& c : CLAUSES) {
        if ((failed & c.clause) == 0) continue;
        if (!text.empty()) text += "; ";
        text += c.text;
    }
    return text;
}

std::string comparisonText(const PictureComparison& c) {
    char line[400];
    std::snprintf(line, sizeof line,
                  "%ld pixels, %ld > %d levels (%.3f %%), %.1f %% of them on edges, %ld speckles, "
                  "%ld of %ld off edges > %d levels (%.4f %%): ",
                  c.pixels, c.differing, RULE_DIFFERING_LEVELS, 100.0 * c.differingShare(), 100.0 * c.onEdgeShare(),
                  c.speckles, c.offEdgeSmall, c.offEdge, RULE_SMALL_LEVELS, 100.0 * c.offEdgeSmallShare());
    // Pass or fail comes from the failed bits, not from the rounded shares printed before it.
    return std::string(line) + (c.passes() ? "passes" : "fails (" + failedClausesText(c.failed) + ")");
}

std::vector<uint32_t> differencePicture(const uint32_t* oldPixels, const uint32_t* newPixels, int width, int height) {
    std::vector<uint32_t> picture;
    if (oldPixels == nullptr || newPixels == nullptr || width <= 0 || height <= 0) return picture;
    picture.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < picture.size(); ++i) {
        const int d = levels(oldPixels[i], newPixels[i]);
        // The thresholds are tried from the largest: 17 levels gives magenta, 5 gives yellow, and
        // 4 or less gives the dimmed old pixel.
        if (d > RULE_DIFFERING_LEVELS) {
            picture[i] = DIFFERENCE_LARGE_COLOR;
        } else if (d > RULE_SMALL_LEVELS) {
            picture[i] = DIFFERENCE_SMALL_COLOR;
        } else {
            uint32_t dim = 0;
            for (int shift = 0; shift <= 16; shift += 8)
                dim |= ((oldPixels[i] >> shift) & CHANNEL_MASK) / DIM_DIVISOR << shift;
            picture[i] = dim;
        }
    }
    return picture;
}
