// Fonts and glyph drawing: the fixed-point blend, clipping at the screen
// edges, glyph metrics from FreeType and text widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/fileerror.h"
#include "display/font.h"
#include "display/glyph.h"
#include "tests/support/show_font.h"

namespace {

constexpr ColorRGB WHITE = {1.0f, 1.0f, 1.0f};

// A screen of w x h pixels inside a larger buffer, so writes outside the
// screen (past a row's end or below the last row) would show.
struct Screen {
    static constexpr uint32_t OUTSIDE = 0x00abcdefu;
    int width, height, stride;  // stride in pixels
    std::vector<uint32_t> pixels;
    Screen(int w, int h, uint32_t fill)
        : width(w), height(h), stride(w + 3), pixels(static_cast<size_t>(stride) * (h + 2), OUTSIDE) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = fill;
    }
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * stride + x]; }
    void draw(int x, int y, const CGlyphTexture& g, ColorRGB c, float alpha) {
        compositeGlyph(reinterpret_cast<uint8_t*>(pixels.data()), stride * 4, width, height, x, y, &g, c, alpha);
    }
};

void makeSolidGlyph(CGlyphTexture& g, int w, int h, uint8_t coverage) {
    std::vector<uint8_t> image(static_cast<size_t>(w) * h, coverage);
    g.setImage(image.data(), w, h, w);
}

}  // namespace

TEST(GlyphBlend, FixedPointArithmetic) {
    struct Case {
        uint8_t coverage;
        float alpha;
        uint32_t background;
        ColorRGB color;
        uint32_t expected;
    } cases[] = {
        {255, 1.0f, 0x000000, WHITE, 0x00fefefe},                 // full weight 255 x 256 - 1: 254
        {128, 0.5f, 0x000000, WHITE, 0x003f3f3f},                 // (255 x ((128 x 256 x 32767) >> 16)) >> 16 = 63
        {255, 0.0f, 0x00c86432, WHITE, 0x00c86432},               // alpha 0 leaves the screen
        {0, 1.0f, 0x00c86432, WHITE, 0x00c86432},                 // no coverage leaves the screen
        {255, 1.0f, 0x00ffffff, {1.0f, 0.0f, 0.0f}, 0x00fe0000},  // red over white: (255 x 256) >> 16 = 0 left of green
        {255, 1.0f, 0xff000000, {0.0f, 0.0f, 0.0f}, 0x00000000},  // the top byte is cleared
    };
    for (const Case& c : cases) {
        Screen screen(1, 1, c.background);
        CGlyphTexture g;
        makeSolidGlyph(g, 1, 1, c.coverage);
        screen.draw(0, 0, g, c.color, c.alpha);
        EXPECT_EQ(screen.at(0, 0), c.expected) << "coverage " << int(c.coverage) << " alpha " << c.alpha;
    }
}

TEST(GlyphBlend, MetricsPlaceTheImage) {
    Screen screen(8, 8, 0);
    CGlyphTexture g;
    makeSolidGlyph(g, 2, 3, 255);
    g.left = 1;
    g.top = 2;
    screen.draw(3, 1, g, WHITE, 1.0f);  // image at (4, 3) .. (5, 5)
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 4 && x <= 5 && y >= 3 && y <= 5;
            EXPECT_EQ(screen.at(x, y), inside ? 0x00fefefeu : 0u) << x << "," << y;
        }
}

TEST(GlyphBlend, ClipsAtEveryEdge) {
    struct Case {
        int x, y;   // image position (left and top are 0)
        int drawn;  // pixels expected inside the 4 x 4 screen
    } cases[] = {
        {-1, -2, 2 * 1},  // partly left of and above: columns 1..2, row 2 of a 3 x 3 image
        {2, 3, 2 * 1},    // partly right of and below
        {-3, 0, 0},       // entirely left
        {0, -3, 0},       // entirely above
        {4, 0, 0},        // entirely right
        {0, 4, 0},        // entirely below
        {-1, -1, 4},      // corner overlap 2 x 2
        {1, 1, 9},        // inside
    };
    for (const Case& c : cases) {
        Screen screen(4, 4, 0);
        CGlyphTexture g;
        makeSolidGlyph(g, 3, 3, 255);
        screen.draw(c.x, c.y, g, WHITE, 1.0f);
        int drawn = 0;
        for (int y = 0; y < screen.height + 2; ++y)
            for (int x = 0; x < screen.stride; ++x) {
                bool onScreen = x < screen.width && y < screen.height;
                uint32_t p = screen.pixels[static_cast<size_t>(y) * screen.stride + x];
                if (!onScreen) {
                    EXPECT_EQ(p, Screen::OUTSIDE) << "written outside at " << x << "," << y;
                    continue;
                }
                bool covered = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 3;
                EXPECT_EQ(p, covered ? 0x00fefefeu : 0u) << x << "," << y;
                drawn += p != 0;
            }
        EXPECT_EQ(drawn, c.drawn) << "at " << c.x << "," << c.y;
    }
}

TEST(GlyphBlend, GlyphWithoutImageDrawsNothing) {
    Screen screen(2, 2, 0x00102030);
    CGlyphTexture g;
    g.advance = 5;
    screen.draw(0, 0, g, WHITE, 1.0f);
    EXPECT_EQ(screen.at(0, 0), 0x00102030u);
    EXPECT_EQ(screen.at(1, 1), 0x00102030u);
}

// Growing a glyph: each pixel takes the largest coverage within the radius
// (a disc, not a square), the image grows by the radius on every side and
// keeps its place under the glyph.
TEST(GlyphOutline, GrowsCoverageByADiscOfTheRadius) {
    CGlyphTexture dot;
    const uint8_t image[3] = {0, 200, 90};  // one row: a bright pixel beside a dim one
    dot.setImage(image, 3, 1, 3);
    dot.left = 4;
    dot.top = 7;
    dot.advance = 5;

    struct Case {
        int radius;
        const char* rows;  // the grown image, '#' for 200, '+' for 90, '.' for 0
    } cases[] = {
        {0, ".#+"},
        {1, "..#+.|.###+|..#+."},
        {2, "...#+..|..###+.|.#####+|..###+.|...#+.."},
    };
    for (const Case& c : cases) {
        CGlyphTexture outline;
        dilateGlyph(dot, c.radius, outline);
        EXPECT_EQ(outline.left, 4 - c.radius);
        EXPECT_EQ(outline.top, 7 - c.radius);
        EXPECT_EQ(outline.advance, 5);
        std::string rows;
        for (int y = 0; y < outline.rows; ++y) {
            if (y > 0) rows += '|';
            for (int x = 0; x < outline.width; ++x) {
                const uint8_t v = outline.bitmap[y * outline.width + x];
                rows += v == 200 ? '#' : v == 90 ? '+' : v == 0 ? '.' : '?';
            }
        }
        EXPECT_EQ(rows, c.rows) << "radius " << c.radius;
    }

    // A glyph without an image (a space) keeps its advance and has none either.
    CGlyphTexture space, grown;
    space.advance = 6;
    dilateGlyph(space, 3, grown);
    EXPECT_EQ(grown.bitmap, nullptr);
    EXPECT_EQ(grown.advance, 6);
}

TEST(FreetypeFont, LoadsGlyphsWithMetrics) {
    CFreetypeFont font;
    ASSERT_TRUE(font.load(testsupport::showFontPath(), 36));
    EXPECT_EQ(font.size, 36);

    const CGlyphTexture& upper = font.glyphs['X'];
    const CGlyphTexture& lower = font.glyphs['x'];
    const CGlyphTexture& space = font.glyphs[' '];
    ASSERT_NE(upper.bitmap, nullptr);
    EXPECT_GT(upper.width, 0);
    EXPECT_GT(upper.rows, 0);
    EXPECT_GT(upper.advance, 0);
    // 36 points at 96 dpi is a 48-pixel em: capitals reach well above the
    // baseline, so their top lies near the line box top and above a lower-case letter's.
    EXPECT_GT(upper.top, 0);
    EXPECT_LT(upper.top, 36 / 2);
    EXPECT_GT(lower.top, upper.top);
    EXPECT_EQ(upper.top + upper.rows, lower.top + lower.rows);  // both sit on the baseline
    EXPECT_EQ(space.bitmap, nullptr);
    EXPECT_GT(space.advance, 0);

    // Some coverage is full, and the image is anti-aliased.
    bool full = false, partial = false;
    for (int i = 0; i < upper.width * upper.rows; ++i) {
        full |= upper.bitmap[i] == 255;
        partial |= upper.bitmap[i] > 0 && upper.bitmap[i] < 255;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
}

TEST(FreetypeFont, TextWidthSumsAdvances) {
    CFreetypeFont font;
    ASSERT_TRUE(font.load(testsupport::showFontPath(), 18));
    EXPECT_EQ(font.textWidth(""), 0);
    EXPECT_EQ(font.textWidth(nullptr), 0);
    EXPECT_EQ(font.textWidth("A"), font.glyphs['A'].advance);
    EXPECT_EQ(font.textWidth("AVA"), 2 * font.glyphs['A'].advance + font.glyphs['V'].advance);  // no kerning
    EXPECT_EQ(font.textWidth("A\xe9"), font.glyphs['A'].advance);  // a byte above 127 has no glyph
    // Larger sizes are wider.
    CFreetypeFont big;
    ASSERT_TRUE(big.load(testsupport::showFontPath(), 36));
    EXPECT_GT(big.textWidth("Orvanel II"), font.textWidth("Orvanel II"));
}

TEST(FreetypeFont, OutlinesOfEveryRadiusAreKept) {
    // The viewport may composite an outline after outlines of another radius
    // were made: the first stays what it was.
    CFreetypeFont font;
    ASSERT_TRUE(font.load(testsupport::showFontPath(), 18));
    const CGlyphTexture* thin = font.outlineGlyph('A', 1);
    const CGlyphTexture* thick = font.outlineGlyph('A', 3);
    ASSERT_NE(thin, nullptr);
    ASSERT_NE(thick, nullptr);
    EXPECT_EQ(font.outlineGlyph('A', 1), thin);
    CGlyphTexture expected;
    dilateGlyph(font.glyphs['A'], 1, expected);
    ASSERT_EQ(thin->width, expected.width);
    ASSERT_EQ(thin->rows, expected.rows);
    EXPECT_EQ(thin->left, expected.left);
    EXPECT_EQ(thin->top, expected.top);
    EXPECT_EQ(std::memcmp(thin->bitmap, expected.bitmap, static_cast<size_t>(expected.width * expected.rows)), 0);
    EXPECT_EQ(thick->width, font.glyphs['A'].width + 6);
}

TEST(FreetypeFont, MissingOrInvalidFileFailsWithItsCause) {
    CFreetypeFont font;
    FileError missing;
    EXPECT_FALSE(font.load("data/no-such-font.zdf", 18, GlyphLimit(), &missing));
    EXPECT_EQ(missing.cause, "file not found");
    std::string junk = ::testing::TempDir() + "orvanel_junk_font.zdf";
    std::ofstream(junk) << "this is not a font";
    FileError garbled;
    EXPECT_FALSE(font.load(junk.c_str(), 18, GlyphLimit(), &garbled));
    EXPECT_EQ(garbled.cause, "not a font file");
    // The show's font cut in half: its tables point beyond the end.
    std::ifstream in(testsupport::showFontPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string half = ::testing::TempDir() + "orvanel_half_font.zdf";
    std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    FileError cut;
    EXPECT_FALSE(font.load(half.c_str(), 18, GlyphLimit(), &cut));
    EXPECT_EQ(cut.cause, "file is truncated");
    // The show's font loads without a word.
    FileError none;
    EXPECT_TRUE(font.load(testsupport::showFontPath(), 70, GlyphLimit{640, 480}, &none));
    EXPECT_FALSE(none.failed()) << none.cause;
}

namespace {

// The show's font with its units per em set to 16 (from 2048): every outline
// becomes 128 times too large, as with damaged coordinates.
std::string hugeOutlineFont() {
    std::ifstream in(testsupport::showFontPath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]); };
    auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); };
    constexpr size_t TABLE_DIRECTORY = 12, TABLE_RECORD = 16, UNITS_PER_EM = 18;
    const int tables = bytes.size() > TABLE_DIRECTORY ? u16(4) : 0;
    for (int i = 0; i < tables; ++i) {
        const size_t record = TABLE_DIRECTORY + TABLE_RECORD * i;
        if (std::memcmp(&bytes[record], "head", 4) != 0) continue;
        const size_t unitsPerEm = u32(record + 8) + UNITS_PER_EM;
        bytes[unitsPerEm] = 0;
        bytes[unitsPerEm + 1] = 16;
    }
    const std::string path = ::testing::TempDir() + "orvanel_huge_outlines.ttf";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace

TEST(FreetypeFont, GlyphsLargerThanTheScreenOrFarLargerThanTheSizeAreRefused) {
    const std::string path = hugeOutlineFont();
    struct Case {
        GlyphLimit limit;
        const char* cause;
    } cases[] = {
        {{320, 240}, "some glyphs are larger than the screen"},
        {{}, "some glyphs are far larger than the font size (damaged outlines)"},
    };
    for (const Case& c : cases) {
        CFreetypeFont font;
        FileError error;
        ASSERT_TRUE(font.load(path.c_str(), 18, c.limit, &error));
        EXPECT_EQ(error.cause, c.cause);
        // 18 points: an em of 24 pixels, so no image above three ems (72) is kept.
        for (const CGlyphTexture& g : font.glyphs) {
            EXPECT_LE(g.width, 72);
            EXPECT_LE(g.rows, 72);
        }
        EXPECT_EQ(font.glyphs['W'].bitmap, nullptr);
        EXPECT_EQ(font.glyphs['W'].advance, 0);
    }
}

TEST(FreetypeFont, OneBitBitmapFontsAreConvertedToCoverage) {
    // A BDF font of one character, 10 pixels wide: two bytes a row in the
    // file's image, one byte a pixel in the glyph's.
    const std::string path = ::testing::TempDir() + "orvanel_mono.bdf";
    std::ofstream(path) << "STARTFONT 2.1\n"
                           "FONT -orvanel-test-medium-r-normal--10-100-75-75-c-100-iso10646-1\n"
                           "SIZE 10 75 75\n"
                           "FONTBOUNDINGBOX 10 3 0 0\n"
                           "STARTPROPERTIES 4\n"
                           "FONT_ASCENT 3\n"
                           "FONT_DESCENT 0\n"
                           "CHARSET_REGISTRY \"ISO10646\"\n"
                           "CHARSET_ENCODING \"1\"\n"
                           "ENDPROPERTIES\n"
                           "CHARS 1\n"
                           "STARTCHAR A\n"
                           "ENCODING 65\n"
                           "SWIDTH 1000 0\n"
                           "DWIDTH 11 0\n"
                           "BBX 10 3 0 0\n"
                           "BITMAP\n"
                           "FFC0\n"
                           "8040\n"
                           "AA80\n"
                           "ENDCHAR\n"
                           "ENDFONT\n";
    CFreetypeFont font;
    FileError error;
    ASSERT_TRUE(font.load(path.c_str(), 10, GlyphLimit{64, 48}, &error));
    const CGlyphTexture& a = font.glyphs['A'];
    ASSERT_NE(a.bitmap, nullptr);
    ASSERT_EQ(a.width, 10);
    ASSERT_EQ(a.rows, 3);
    EXPECT_EQ(a.advance, 11);
    const char* const expected[] = {"##########", "#........#", "#.#.#.#.#."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(a.bitmap[y * 10 + x], expected[y][x] == '#' ? 255 : 0) << x << "," << y;
}
