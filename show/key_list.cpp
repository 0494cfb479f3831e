#include "show/key_list.h"

#include <algorithm>
#include <cstdint>

#include "display/viewport.h"

namespace {

const ColorRGB WHITE{1.0f, 1.0f, 1.0f};
constexpr double LINE_FACTOR = 1.2;           // line height in font sizes, as the credits'
constexpr double MARGIN_FACTOR = 0.5;         // the box's margin in font sizes
constexpr double GAP_FACTOR = 1.0;            // between the columns, in font sizes
constexpr uint32_t QUARTER_MASK = 0x3F3F3Fu;  // each channel shifted right by 2

// A quarter of the brightness in the box x0..x1, y0..y1 (clipped to the picture).
void darken(const Picture& picture, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, picture.width);
    y1 = std::min(y1, picture.height);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = x0; x < x1; ++x) row[x] = (row[x] >> 2) & QUARTER_MASK;
    }
}

}  // namespace

// Short enough for a 5:4 screen (the narrowest the show takes) at every size.
const KeyListLine KEY_LIST[KEY_LIST_LINES] = {
    {"Space", "pause, resume"},
    {"PgDn, PgUp", "jump 10 s"},
    {"Home", "restart"},
    {"F11, Alt+Enter", "full screen"},
    {"M", "mute"},
    {"+, -", "volume"},
    {"H, ?", "this list"},
    {"Escape", "quit"},
    {"In the first two scenes:", nullptr},
    {"arrows, W A S D", "turn, move"},
    {"R F, Q E", "rise, sink, roll"},
    {"P", "record camera key"},
    {"L", "pause animation"},
    {"F1", "show samples"},
};

void drawKeyList(ORV_viewportBase& screen, int font, int size) {
    const int lineHeight = static_cast<int>(size * LINE_FACTOR);
    const int margin = static_cast<int>(size * MARGIN_FACTOR);
    const int gap = static_cast<int>(size * GAP_FACTOR);
    // The columns as wide as their widest entries; headings may span both.
    int keysWidth = 0, actionWidth = 0, headingWidth = 0;
    for (const KeyListLine& line : KEY_LIST) {
        const int width = screen.textWidth(font, line.keys);
        if (line.action == nullptr) {
            headingWidth = std::max(headingWidth, width);
            continue;
        }
        keysWidth = std::max(keysWidth, width);
        actionWidth = std::max(actionWidth, screen.textWidth(font, line.action));
    }
    const int boxWidth = 2 * margin + std::max(keysWidth + gap + actionWidth, headingWidth);
    const int boxHeight = 2 * margin + KEY_LIST_LINES * lineHeight;
    const int left = (screen.width - boxWidth) / 2;
    const int top = (screen.height - boxHeight) / 2;
    darken(screen.picture(), left, top, left + boxWidth, top + boxHeight);
    int y = top + margin;
    for (const KeyListLine& line : KEY_LIST) {
        screen.drawText(left + margin, y, font, line.keys, WHITE, 1.0f);
        if (line.action != nullptr) screen.drawText(left + margin + keysWidth + gap, y, font, line.action, WHITE, 1.0f);
        y += lineHeight;
    }
}
