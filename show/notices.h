// Notices: short texts drawn over the live show's picture for a few seconds
// and then gone, so that what the viewer should know (a damaged file, no
// sound device, the size Auto chose) never waits for a click.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ORV_viewportBase;

class NoticeBoard {
public:
    // How long a notice stays, its last FADE_MS fading out.
    static constexpr double SHOW_MS = 6000.0;
    static constexpr double FADE_MS = 600.0;
    // At most this many notices at once; an older one gives way.
    static constexpr int MAX_SHOWN = 4;

    struct Shown {
        std::string text;
        float alpha = 1.0f;
    };

    // A notice from nowMs on (a steady millisecond clock); an empty text is ignored.
    void add(const std::string& text, double nowMs);
    // The notices on the board at nowMs, oldest first; expired ones are dropped.
    std::vector<Shown> shown(double nowMs);
    bool empty() const { return notices.empty(); }

private:
    struct Notice {
        std::string text;
        double since = 0.0;
    };
    std::deque<Notice> notices;
};

// text as lines no wider than width by measure: broken at its own line
// breaks, then between words; a word wider than width stands alone.
std::vector<std::string> wrapText(const std::string& text, int width,
                                  const std::function<int(const std::string&)>& measure);

// Draws the notices at the bottom left of screen in the font slot (points
// high), each line white on a dark rim, the newest lowest.
void drawNotices(ORV_viewportBase& screen, int fontSlot, int points, const std::vector<NoticeBoard::Shown>& notices);
