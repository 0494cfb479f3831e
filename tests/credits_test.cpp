// Credits scroller: the column's lines and where draw puts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "display/credits.h"
#include "display/viewport_sdl.h"
#include "tests/support/text_recording_viewport.h"

namespace {

using testsupport::TextRecordingViewport;

// The scroller as the run loop sets it up at 640 x 480 (credits font 24 points).
std::unique_ptr<creditScroller> showScroller() {
    auto credits = std::make_unique<creditScroller>();
    credits->font = 1;
    credits->lineHeight = static_cast<int>(24 * 1.2);
    credits->color = {1.0f, 1.0f, 1.0f};
    credits->build();
    credits->linesPerSecond = 2.1f;
    return credits;
}

// The drawText calls of one frame with a non-empty text, main lines only (alpha 1).
std::vector<TextRecordingViewport::Call> visibleLines(const TextRecordingViewport& vp) {
    std::vector<TextRecordingViewport::Call> out;
    for (const auto& c : vp.of("text"))
        if (!c.text.empty() && c.value == 1.0f) out.push_back(c);
    return out;
}

}  // namespace

TEST(CreditScroller, DefaultsAndLines) {
    creditScroller credits;
    EXPECT_EQ(credits.lineCount, 0);
    EXPECT_EQ(credits.font, 0);
    EXPECT_EQ(credits.lineHeight, 14);
    EXPECT_EQ(credits.linesPerSecond, 1.0f);

    credits.build();
    ASSERT_EQ(credits.lineCount, 91);
    struct Case {
        int index;
        const char* text;
    } fixed[] = {
        {20, "THE END"},
        {29, "CREDITS"},
        {32, "Code, Scenes & Music:"},
        {35, "Last Scene (Cliche):"},
        {38, "Sound System:"},
        {42, "32BPP Gfx Mode:"},
        {43, "Simple Direct Media Layer"},
        {46, "Textures:"},
        {56, "Thank you for watching"},
    };
    for (const Case& c : fixed) EXPECT_STREQ(credits.lines[c.index], c.text) << "line " << c.index;
    EXPECT_STREQ(credits.lines[40], "https://lib.openmpt.org/");
    EXPECT_NE(std::strstr(credits.lines[39], "libopenmpt"), nullptr);

    // Exactly the lines that carry text are non-empty.
    const int texts[] = {20, 29, 32, 33, 35, 36, 38, 39, 40, 42, 43, 44, 46, 47, 49, 50, 51, 52, 54, 56, 58};
    int nonEmpty = 0;
    for (int i = 0; i < credits.lineCount; ++i) {
        nonEmpty += credits.lines[i][0] != '\0';
        for (unsigned char ch : std::string(credits.lines[i]))
            EXPECT_LT(ch, 128) << "line " << i;  // glyphs exist for 0..127
    }
    EXPECT_EQ(nonEmpty, static_cast<int>(sizeof(texts) / sizeof(texts[0])));
    for (int i : texts) EXPECT_NE(credits.lines[i][0], '\0') << "line " << i;

    // Every library the program links, and the font, is credited.
    const char* used[] = {
        "libopenmpt",  "Simple Direct Media Layer", "FreeType", "FLTK", "libpng", "FFmpeg", "libavcodec",
        "libavformat", "DejaVu Sans Bold"};
    for (const char* name : used) {
        bool found = false;
        for (int i = 0; i < credits.lineCount; ++i) found = found || std::strstr(credits.lines[i], name) != nullptr;
        EXPECT_TRUE(found) << name;
    }

    // A second build appends.
    credits.build();
    EXPECT_EQ(credits.lineCount, 182);
    EXPECT_STREQ(credits.lines[91 + 20], "THE END");
}

TEST(CreditScroller, AtTheStartOnlyEmptyLinesAreVisible) {
    auto credits = showScroller();
    TextRecordingViewport vp(640, 480);
    credits->draw(&vp, 0);
    // Top line 0 at y 0; lines 0..18 (y up to 504 < 480 + 28): shadow, rim, text each.
    auto texts = vp.of("text");
    ASSERT_EQ(texts.size(), 2u * 19);
    EXPECT_EQ(vp.of("outline").size(), 19u);
    EXPECT_EQ(vp.calls[0].op, "text");  // shadow first
    EXPECT_EQ(vp.calls[0].y, 6);
    EXPECT_EQ(vp.calls[1].op, "outline");
    EXPECT_EQ(vp.calls[2].op, "text");
    EXPECT_EQ(vp.calls[2].y, 0);
    EXPECT_TRUE(visibleLines(vp).empty());
}

TEST(CreditScroller, PositionsAndShadow) {
    auto credits = showScroller();
    TextRecordingViewport vp(640, 480);
    // ms 1000: x = 2.1 lines, top line 2 moved up by (int)(0.1 x 28) = 2 pixels;
    // "THE END" (line 20) is the 19th line drawn, at y = -2 + 18 x 28 = 502.
    credits->draw(&vp, 1000);
    auto texts = vp.of("text");
    ASSERT_EQ(texts.size(), 2u * 19);
    const auto& shadow = texts[2 * 18];
    const auto& line = texts[2 * 18 + 1];
    EXPECT_EQ(line.text, "THE END");
    EXPECT_EQ(line.y, 502);
    EXPECT_EQ(line.x, (640 - 70) / 2);
    EXPECT_EQ(line.slot, 1);
    EXPECT_EQ(line.value, 1.0f);
    EXPECT_EQ(line.color.r, 1.0f);
    EXPECT_EQ(shadow.text, "THE END");
    EXPECT_EQ(shadow.x, line.x + 6);  // 28-pixel lines: the shadow falls 6 pixels away
    EXPECT_EQ(shadow.y, line.y + 6);
    EXPECT_FLOAT_EQ(shadow.value, 0.8f);
    EXPECT_FLOAT_EQ(shadow.color.g, 0.2f);
    const auto rim = vp.of("outline")[18];
    EXPECT_EQ(rim.text, "THE END");
    EXPECT_EQ(rim.x, line.x);
    EXPECT_EQ(rim.y, line.y);
    EXPECT_EQ(rim.radius, 2);
    EXPECT_LE(rim.color.r + rim.color.g + rim.color.b, 0.3f);  // dark

    // ms 30000: x = 63, nothing but empty lines (the last text left at about x = 59).
    TextRecordingViewport late(640, 480);
    credits->draw(&late, 30000);
    EXPECT_TRUE(visibleLines(late).empty());

    // The last text (line 58) is still at the top edge at ms 27200 (x = 57.12).
    TextRecordingViewport last(640, 480);
    credits->draw(&last, 27200);
    auto shown = visibleLines(last);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, credits->lines[58]);
    EXPECT_EQ(shown.back().y, -3 + 28);  // line 57 at -(int)(0.12 x 28) = -3, then line 58
}

TEST(CreditScroller, ColumnWrapsToItsFirstLine) {
    creditScroller credits;
    for (int i = 0; i < 5; ++i) {
        char text[16];
        std::snprintf(text, sizeof(text), "L%d", i);
        credits.addLine(text);
    }
    credits.lineHeight = 100;
    TextRecordingViewport vp(320, 240);
    // Top line 3: lines 3, 4, then 0 and 1 (y < 240 + 100).
    credits.draw(&vp, 3000);
    auto shown = visibleLines(vp);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "L3");
    EXPECT_EQ(shown[1].text, "L4");
    EXPECT_EQ(shown[2].text, "L0");
    EXPECT_EQ(shown[2].y, 200);
    EXPECT_EQ(shown[3].text, "L1");

    // Far beyond the column's length the top index wraps as well: 12 lines = 2 rounds + line 2.
    TextRecordingViewport far(320, 240);
    credits.draw(&far, 12000);
    ASSERT_FALSE(visibleLines(far).empty());
    EXPECT_EQ(visibleLines(far)[0].text, "L2");
}

// The shadow and the rim grow with the line height, from the 14-pixel lines
// of 320 x 240 (3 and 1 pixels) to those of 3840 x 2160.
TEST(CreditScroller, ShadowAndRimScaleWithTheLineHeight) {
    struct Case {
        int screenHeight, lineHeight, shadow, rim;
    } cases[] = {{240, 14, 3, 1}, {480, 28, 6, 2}, {720, 43, 9, 2}, {1080, 64, 14, 4}, {2160, 129, 28, 7}};
    for (const Case& c : cases) {
        creditScroller credits;
        credits.addLine("X");
        credits.lineHeight = c.lineHeight;
        TextRecordingViewport vp(320, c.screenHeight);
        credits.draw(&vp, 0);
        ASSERT_GE(vp.calls.size(), 3u);
        EXPECT_EQ(vp.calls[0].x - vp.calls[2].x, c.shadow) << c.lineHeight;
        EXPECT_EQ(vp.calls[0].y - vp.calls[2].y, c.shadow) << c.lineHeight;
        EXPECT_EQ(vp.calls[1].radius, c.rim) << c.lineHeight;
    }
}

TEST(CreditScroller, NonPositiveLineHeightDrawsNothing) {
    auto credits = showScroller();
    credits->lineHeight = 0;
    TextRecordingViewport vp(640, 480);
    credits->draw(&vp, 5000);
    EXPECT_TRUE(vp.calls.empty());
}

// Every credit line fits across the screen at every offered resolution, in
// the credits font the run loop creates for it (the narrowest screen for its
// height is 1280 x 1024).
TEST(CreditScroller, EveryLineFitsTheScreenAtEveryResolution) {
    struct Screen {
        int width, height;
    } screens[] = {{320, 240},  {512, 384},   {640, 480},  {800, 600},   {1024, 768},
                   {1152, 864}, {1280, 1024}, {1280, 720}, {2560, 1080}, {1920, 1080}};
    creditScroller credits;
    credits.build();
    for (const Screen& s : screens) {
        ORV_viewportSDL viewport;
        const int size = static_cast<int>(s.height / 240.0 * 12.0);
        const int slot = viewport.createFont("data/8.zdf", size, 0, 0, 0);
        ASSERT_GE(slot, 0) << "data/8.zdf";
        for (int i = 0; i < credits.lineCount; ++i)
            EXPECT_LE(viewport.textWidth(slot, credits.lines[i]), s.width)
                << s.width << "x" << s.height << " line " << i << ": " << credits.lines[i];
    }
}
