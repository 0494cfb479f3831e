#include "display/credits.h"

#include <algorithm>
#include <cstring>

#include "display/viewport.h"

namespace {

// Each line has a soft drop shadow and a dark rim, both in proportion to the
// line height, so the white text reads over white squares as well as over
// the sky at every screen size. At the 14-pixel lines of 320 x 240 the
// shadow falls 3 pixels right and down and the rim is 1 pixel wide.
constexpr int SHADOW_PER_14_LINE_PIXELS = 3;
constexpr int LINE_PIXELS_PER_RIM_PIXEL = 18;
constexpr ColorRGB SHADOW_COLOR = {0.2f, 0.2f, 0.2f};
constexpr float SHADOW_ALPHA = 0.8f;
constexpr ColorRGB RIM_COLOR = {0.0f, 0.0f, 0.0f};
constexpr float RIM_ALPHA = 0.85f;

// The column, top to bottom; null entries are empty lines. Twenty empty lines
// start it below the screen, thirty-two let it scroll out completely. The
// libraries and the font the show uses fill the gap before the farewell, so
// the column keeps its length and its last text leaves the screen before the
// show ends; the last line points to the README, the project's own home.
// The last scene is the team's model of a scene concept it did not invent;
// nothing in the show was made in another renderer.
// clang-format off
const char* const CREDIT_LINES[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 0-9
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 10-19
    "THE END",                                                                                 // 20
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,                     // 21-28
    "CREDITS",                                                                                 // 29
    nullptr, nullptr,                                                                          // 30-31
    "Code, Scenes & Music:",                                                                   // 32
    "the Orvanel II team",                                                                     // 33
    nullptr,                                                                                   // 34
    "Last Scene (Cliche):",                                                                    // 35
    "modelled after a scene concept",                                                          // 36
    nullptr,                                                                                   // 37
    "Sound System:",                                                                           // 38
    "libopenmpt by OpenMPT",                                                                   // 39
    "https://lib.openmpt.org/",                                                                // 40
    nullptr,                                                                                   // 41
    "32BPP Gfx Mode:",                                                                         // 42
    "Simple Direct Media Layer",                                                               // 43
    "https://www.libsdl.org/",                                                                 // 44
    nullptr,                                                                                   // 45
    "Textures:",                                                                               // 46
    "Made by the Orvanel II tools",                                                            // 47
    nullptr,                                                                                   // 48
    "Also built with:",                                                                        // 49
    "FreeType, FLTK, libpng",                                                                  // 50
    "libavcodec, libavformat",                                                                 // 51
    "from FFmpeg",                                                                             // 52
    nullptr,                                                                                   // 53
    "Font: DejaVu Sans Bold",                                                                  // 54
    nullptr,                                                                                   // 55
    "Thank you for watching",                                                                  // 56
    nullptr,                                                                                   // 57
    "Source and notes: README.md",                                                             // 58
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 59-68
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 69-78
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 79-88
    nullptr, nullptr,                                                                          // 89-90
};
// clang-format on
constexpr int CREDIT_LINE_COUNT = static_cast<int>(sizeof(CREDIT_LINES) / sizeof(CREDIT_LINES[0]));
static_assert(CREDIT_LINE_COUNT == 91, "the column has 91 lines");

}  // namespace

creditScroller::creditScroller() { std::memset(lines, 0, sizeof(lines)); }

creditScroller::~creditScroller() = default;

void creditScroller::build() {
    for (const char* text : CREDIT_LINES) addLine(text ? text : "");
}

void creditScroller::addLine(const char* text) {
    if (lineCount >= MAX_LINES) return;
    std::strncpy(lines[lineCount], text, LINE_LENGTH - 1);
    lines[lineCount][LINE_LENGTH - 1] = '\0';
    ++lineCount;
}

void creditScroller::draw(ORV_viewportBase* viewport, int ms) {
    // Nothing to scroll, or a line height that would never leave the loop.
    if (!viewport || lineCount <= 0 || lineHeight <= 0) return;

    // Lines scrolled so far: the whole part picks the top line, the fraction shifts the column up.
    const double x = ms * 0.001 * linesPerSecond;
    int i = static_cast<int>(x);
    int y = -static_cast<int>((x - i) * lineHeight);
    // Far beyond the show's thirty seconds the column keeps wrapping.
    if (i >= lineCount || i < 0) i = ((i % lineCount) + lineCount) % lineCount;

    const int shadow = std::max(1, (lineHeight * SHADOW_PER_14_LINE_PIXELS + 7) / 14);
    const int rim = std::max(1, (lineHeight + LINE_PIXELS_PER_RIM_PIXEL / 2) / LINE_PIXELS_PER_RIM_PIXEL);

    // Every line down to just below the bottom edge: shadow, rim, then the text.
    while (y < viewport->height + lineHeight) {
        if (i == lineCount) i = 0;
        const int cx = (viewport->width - viewport->textWidth(font, lines[i])) / 2;
        viewport->drawText(cx + shadow, y + shadow, font, lines[i], SHADOW_COLOR, SHADOW_ALPHA);
        viewport->drawTextOutline(cx, y, font, lines[i], rim, RIM_COLOR, RIM_ALPHA);
        viewport->drawText(cx, y, font, lines[i], color, 1.0f);
        y += lineHeight;
        ++i;
    }
}

void creditScroller::reserved() {}
