// The picture rule: how far a new program's picture may lie from the old
// program's picture of the same moment when the engine's rounding changes.
// Levels are 0..255 per colour channel; a pixel's difference is the largest
// of its three channels'.
//   - at most 0.5 % of the pixels differ by more than 16 levels, and at
//     least 95 % of those lie on an edge: a pixel one of whose four
//     neighbours in the old picture differs from it by more than 24 levels;
//   - no speckle: no pixel off an edge differs by more than 16 levels while
//     none of its eight neighbours does;
//   - at most 0.05 % of the pixels off edges differ by more than 4 levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int RULE_DIFFERING_LEVELS = 16;  // a pixel differs beyond this
constexpr int RULE_EDGE_LEVELS = 24;       // an old neighbour beyond this makes an edge
constexpr int RULE_SMALL_LEVELS = 4;       // off edges, differences beyond this are counted too

// The clauses of the rule, as bits of PictureComparison::failed.
enum RuleClause : unsigned {
    RULE_DIFFERING_SHARE = 1u << 0,  // more than 0.5 % of the pixels differ
    RULE_ON_EDGES = 1u << 1,         // fewer than 95 % of them lie on edges
    RULE_SPECKLE = 1u << 2,          // a differing pixel stands alone off the edges
    RULE_OFF_EDGE_SHARE = 1u << 3,   // more than 0.05 % of the pixels off edges differ by more than 4 levels
};

// The figures of one pair of pictures (old, new) and the clauses they break.
struct PictureComparison {
    long pixels = 0;
    long differing = 0;        // pixels more than RULE_DIFFERING_LEVELS apart
    long differingOnEdge = 0;  // those of them on an edge
    long speckles = 0;         // those of them off edges with no differing neighbour
    long offEdge = 0;          // pixels not on an edge
    long offEdgeSmall = 0;     // those of them more than RULE_SMALL_LEVELS apart
    unsigned failed = 0;       // RuleClause bits

    bool passes() const { return failed == 0; }
    // Shares, 0..1: of all pixels; of the differing ones (1 without any); of the pixels off edges.
    double differingShare() const;
    double onEdgeShare() const;
    double offEdgeSmallShare() const;
};

// Compares two pictures of width x height 0x00RRGGBB pixels, row by row
// without padding (the top byte is ignored).
PictureComparison comparePictures(const uint32_t* oldPixels, const uint32_t* newPixels, int width, int height);

// The figures in one line: "307200 pixels, 12 > 16 levels (0.004 %), ... : passes"
// or "...: fails (speckle)".
std::string comparisonText(const PictureComparison& comparison);
// The broken clauses in words, joined by "; ": empty when the rule passes.
std::string failedClausesText(unsigned failed);

// A picture for a reviewer: the old picture at a third of its brightness,
// pixels more than 16 levels apart in magenta, more than 4 in yellow.
std::vector<uint32_t> differencePicture(const uint32_t* oldPixels, const uint32_t* newPixels, int width, int height);
constexpr uint32_t DIFFERENCE_LARGE_COLOR = 0xff00ffu;
constexpr uint32_t DIFFERENCE_SMALL_COLOR = 0xffff00u;
