/*
 * Collects short text notices with their start times, ages them out, and draws the surviving ones
 * stacked from the picture's bottom edge. add caps the queue, shown drops expired notices and
 * gives each one left an opacity that fades over its last FADE_MS, and drawNotices wraps each text
 * to the picture's width and draws it outlined.
 */
#include "show/notices.h"

#include <algorithm>

#include "display/viewport.h"

namespace {

const ColorRGB TEXT_COLOR{1.0f, 1.0f, 1.0f};
const ColorRGB RIM_COLOR{0.0f, 0.0f, 0.0f};
constexpr double LINE_FACTOR = 1.25;  // line height in font sizes
constexpr double MARGIN_LINES = 0.5;  // distance from the picture's edges, in line heights
constexpr double GAP_LINES = 0.4;     // between two notices
constexpr int POINTS_PER_RIM_PIXEL = 8;

}  // namespace

void NoticeBoard::add(const std::string& text, double nowMs) {
    if (text.empty()) return;
    // Notices are appended in time order, so the oldest is always at the front for both trimming
    // loops.
    notices.push_back({text, nowMs});
    while (static_cast<int>(notices.size()) > MAX_SHOWN) notices.pop_front();
}

std::vector<NoticeBoard::Shown> NoticeBoard::shown(double nowMs) {
    while (!notices.empty() && nowMs - notices.front().since >= SHOW_MS) notices.pop_front();
    std::vector<Shown> out;
    for (const Notice& n : notices) {
        // A notice whose time has run out but is not at the front still gets filtered out here.
        const double left = SHOW_MS - (nowMs - n.since);
        // A notice whose time has not come (a clock that went back) shows whole.
        const float alpha = left >= FADE_MS ? 1.0f : static_cast<float>(std::max(0.0, left) / FADE_MS);
        if (left > 0.0) out.push_back({n.text, alpha});
    }
    return out;
}

std::vector<std::string> wrapText(const std::string& text, int width,
                                  const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= makes an empty text, or one ending in a line break, still yield one final empty
    // paragraph, which is removed below.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            const size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
            const std::string word = paragraph.substr(pos, space - pos);
            pos = space + 1;
            // Runs of spaces give empty words, which are skipped.
            if (word.empty()) continue;
            const std::string longer = line.empty() ? word : line + ' ' + word;
            // A word wider than width on its own still takes a line, since an empty line accepts
            // any word.
            if (line.empty() || measure(longer) <= width) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        // An empty paragraph from two line breaks in a row keeps its empty line.
        lines.push_back(line);
        start = end + 1;
    }
    // A text ending in a line break leaves no empty line behind it.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void drawNotices(ORV_viewportBase& screen, int fontSlot, int points, const std::vector<NoticeBoard::Shown>& notices) {
    if (notices.empty() || fontSlot < 0) return;
    const int lineHeight = std::max(1, static_cast<int>(points * LINE_FACTOR));
    const int margin = static_cast<int>(lineHeight * MARGIN_LINES);
    const int gap = static_cast<int>(lineHeight * GAP_LINES);
    // At 20 points the line height is 25, the margin 12, the gap 10 and the rim 2 pixels.
    const int rim = std::max(1, points / POINTS_PER_RIM_PIXEL);
    const auto measure = [&](const std::string& s) { return screen.textWidth(fontSlot, s.c_str()); };

    // From the bottom up: the newest notice lowest.
    int bottom = screen.height - margin;
    // Notices that would start above the top edge are not drawn.
    for (auto n = notices.rbegin(); n != notices.rend() && bottom > 0; ++n) {
        const std::vector<std::string> lines = wrapText(n->text, screen.width - 2 * margin, measure);
        int y = bottom - static_cast<int>(lines.size()) * lineHeight;
        for (const std::string& line : lines) {
            // The outline is drawn first so that the text covers its middle.
            screen.drawTextOutline(margin, y, fontSlot, line.c_str(), rim, RIM_COLOR, n->alpha);
            screen.drawText(margin, y, fontSlot, line.c_str(), TEXT_COLOR, n->alpha);
            y += lineHeight;
        }
        bottom -= static_cast<int>(lines.size()) * lineHeight + gap;
    }
}
