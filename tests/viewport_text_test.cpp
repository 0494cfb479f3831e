// Text on the SDL viewport: font slots, widths, drawing and centring.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "display/font.h"
#include "display/viewport_sdl.h"
#include "tests/support/show_font.h"

namespace {

constexpr ColorRGB WHITE = {1.0f, 1.0f, 1.0f};

// An open 160 x 60 viewport on SDL's dummy video driver, cleared and locked.
class TextViewport : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        v.configure(160, 60, 0.8f, 32, false);
        ASSERT_TRUE(v.open()) << SDL_GetError();
        v.lock();
        v.clear({0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        for (int slot = 0; slot < FONT_SLOTS; ++slot) v.deleteFont(slot);
        if (v.isOpen) v.unlock();
        v.close();
    }

    uint32_t at(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(v.screen->pixels) +
                                                 y * v.screen->pitch)[x];
    }
    // Bounding box of the lit pixels; false when none is lit.
    bool litBox(int& x0, int& y0, int& x1, int& y1) const {
        x0 = y0 = 1 << 30;
        x1 = y1 = -1;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                if (at(x, y) != 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 >= 0;
    }

    ORV_viewportSDL v;
};

}  // namespace

TEST_F(TextViewport, TenSlotsThenMinusOne) {
    for (int i = 0; i < FONT_SLOTS; ++i) EXPECT_EQ(v.createFont(testsupport::showFontPath(), 8 + i, 0, 0, 0), i);
    EXPECT_EQ(v.createFont(testsupport::showFontPath(), 12, 0, 0, 0), -1);  // the eleventh
    // A deleted slot is the first free one again.
    v.deleteFont(3);
    EXPECT_EQ(v.fonts[3], nullptr);
    EXPECT_EQ(v.createFont(testsupport::showFontPath(), 12, 0, 0, 0), 3);
    v.deleteFont(-1);  // out of range and empty slots are left alone
    v.deleteFont(FONT_SLOTS);
}

TEST_F(TextViewport, FailedLoadReturnsMinusOneAndFreesTheSlot) {
    EXPECT_EQ(v.createFont("data/no-such-font.zdf", 18, 0, 0, 0), -1);
    EXPECT_EQ(v.fonts[0], nullptr);
    EXPECT_EQ(v.createFont(testsupport::showFontPath(), 18, 0, 0, 0), 0);
}

TEST_F(TextViewport, TextWidthAndEmptyText) {
    const int slot = v.createFont(testsupport::showFontPath(), 18, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(v.textWidth(slot, ""), 0);
    EXPECT_EQ(v.textWidth(slot, "Demo"), v.fonts[slot]->textWidth("Demo"));
    EXPECT_GT(v.textWidth(slot, "Demo"), 0);
    EXPECT_EQ(v.textWidth(5, "Demo"), 0);  // empty slot
    v.drawText(10, 10, slot, "", WHITE, 1.0f);
    int x0, y0, x1, y1;
    EXPECT_FALSE(litBox(x0, y0, x1, y1));
}

TEST_F(TextViewport, DrawTextPlacesGlyphsBelowTheLineTop) {
    const int slot = v.createFont(testsupport::showFontPath(), 18, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    const CGlyphTexture& h = v.fonts[slot]->glyphs['H'];
    v.drawText(20, 10, slot, "HH", WHITE, 1.0f);
    int x0, y0, x1, y1;
    ASSERT_TRUE(litBox(x0, y0, x1, y1));
    EXPECT_EQ(x0, 20 + h.left);
    EXPECT_EQ(y0, 10 + h.top);
    EXPECT_EQ(y1, 10 + h.top + h.rows - 1);  // 'H' ends on the baseline, 18 pixels below y
    EXPECT_EQ(y1, 10 + 18 - 1);
    EXPECT_EQ(x1, 20 + h.advance + h.left + h.width - 1);  // second 'H' one advance further
    // Full coverage, white at alpha 1: channel 254.
    uint32_t brightest = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) brightest = std::max(brightest, at(x, y));
    EXPECT_EQ(brightest, 0x00fefefeu);
}

// White text over a white screen disappears unless its dark rim is drawn
// first: the rim reaches the radius beyond the letters' edges, and the
// letters drawn over it stay white.
TEST_F(TextViewport, OutlineRimsTheTextSoItReadsOnWhite) {
    const int slot = v.createFont(testsupport::showFontPath(), 18, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    v.clear(WHITE);
    const uint32_t paper = at(0, 0);
    v.drawTextOutline(20, 10, slot, "I", 2, {0.0f, 0.0f, 0.0f}, 1.0f);
    v.drawText(20, 10, slot, "I", WHITE, 1.0f);
    const CGlyphTexture& g = v.fonts[slot]->glyphs['I'];
    const int midRow = 10 + g.top + g.rows / 2;
    const int left = 20 + g.left, right = 20 + g.left + g.width - 1;
    // Inside the stroke: white; one and two pixels outside: dark; three outside: the screen.
    EXPECT_GE(at((left + right) / 2, midRow) & 0xff, 0xf0u);
    for (int d : {1, 2}) {
        EXPECT_LT(at(left - d, midRow) & 0xff, 0x80u) << d;
        EXPECT_LT(at(right + d, midRow) & 0xff, 0x80u) << d;
    }
    EXPECT_EQ(at(left - 3, midRow), paper);
    EXPECT_EQ(at(right + 3, midRow), paper);
    // Above the letter's top by the radius, dark too.
    EXPECT_LT(at((left + right) / 2, 10 + g.top - 2) & 0xff, 0x80u);
}

TEST_F(TextViewport, CentredTextWiderThanTheScreenIsClippedOnBothSides) {
    const int slot = v.createFont(testsupport::showFontPath(), 30, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    const char* text = "Dravmoor Vurozodidav";
    ASSERT_GT(v.textWidth(slot, text), v.width);
    v.drawTextCentered(5, slot, text, WHITE, 1.0f);  // starts at a negative x
    int x0, y0, x1, y1;
    ASSERT_TRUE(litBox(x0, y0, x1, y1));
    EXPECT_LE(x0, 1);
    EXPECT_GE(x1, v.width - 2);

    // A narrow text is centred: its ink is about as far from both edges.
    v.clear({0.0f, 0.0f, 0.0f});
    v.drawTextCentered(5, slot, "II", WHITE, 1.0f);
    ASSERT_TRUE(litBox(x0, y0, x1, y1));
    EXPECT_NEAR(x0, v.width - 1 - x1, 6);
}

TEST_F(TextViewport, GlyphOffTheScreenDrawsNothing) {
    const int slot = v.createFont(testsupport::showFontPath(), 18, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    v.drawText(v.width + 5, 10, slot, "W", WHITE, 1.0f);
    v.drawText(10, v.height + 1, slot, "W", WHITE, 1.0f);
    v.drawText(-200, 10, slot, "W", WHITE, 1.0f);
    v.drawText(10, -200, slot, "W", WHITE, 1.0f);
    v.drawText(10, 10, slot, "W", WHITE, 0.0f);  // alpha 0 leaves the screen
    int x0, y0, x1, y1;
    EXPECT_FALSE(litBox(x0, y0, x1, y1));
}
