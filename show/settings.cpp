/*
 * Converts picture sizes to and from the "WxH" text that the command line and the dialog write,
 * builds the dialog's list of sizes, and derives the view plane's horizontal span. parseResolution
 * is the single gate on which sizes count as valid: dialogResolutions uses it to decide whether
 * the desktop's size may join the list. horizontalViewSpan keeps a span of 1 for the offered sizes
 * and gives square pixels at any other size.
 */
#include "show/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

const PictureSize RESOLUTIONS[RESOLUTION_COUNT] = {{320, 240},  {512, 384},  {640, 480},  {800, 600},
                                                   {1024, 768}, {1152, 864}, {1280, 1024}};

const PictureSize WIDE_RESOLUTIONS[WIDE_RESOLUTION_COUNT] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

std::string sizeText(PictureSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

bool isAutoResolution(const std::string& text) {
    // The length check comes first, so every index below is within both strings; only the
    // candidate is lowered, so "AUTO" and "Auto" match.
    if (text.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != AUTO_RESOLUTION[i]) return false;
    return true;
}

std::vector<std::string> dialogResolutions(int desktopWidth, int desktopHeight) {
    std::vector<std::string> list = {AUTO_ENTRY};
    for (PictureSize size : RESOLUTIONS) list.push_back(sizeText(size));
    for (PictureSize size : WIDE_RESOLUTIONS) list.push_back(sizeText(size));
    const std::string desktop = sizeText({desktopWidth, desktopHeight});
    PictureSize parsed;
    // An unknown desktop of 0 x 0 gives "0x0", which fails on its leading zero, so nothing is
    // added; 1920x1080 is already listed and is not repeated, while 2560x1600 is appended last.
    if (parseResolution(desktop, parsed) && std::find(list.begin(), list.end(), desktop) == list.end())
        list.push_back(desktop);
    return list;
}

bool isOfferedSize(PictureSize size) {
    for (PictureSize offered : RESOLUTIONS)
        if (size == offered) return true;
    return false;
}

bool parseResolution(const std::string& text, PictureSize& size) {
    const size_t cut = text.find('x');
    // At most five digits on each side keeps atoi well within int; "x480" fails on cut == 0 and
    // "640x" on cut + 1 >= size.
    if (cut == std::string::npos || cut == 0 || cut + 1 >= text.size() || cut > 5 || text.size() - cut - 1 > 5)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != cut && (text[i] < '0' || text[i] > '9')) return false;
    // Written as it is read back: no leading zeros.
    if (text[0] == '0' || text[cut + 1] == '0') return false;
    const int w = std::atoi(text.substr(0, cut).c_str());
    const int h = std::atoi(text.substr(cut + 1).c_str());
    // For example, "641x480" parses but is rejected as odd, and "100x100" is rejected as narrower
    // than MIN_WIDTH.
    if (w < MIN_WIDTH || w > MAX_WIDTH || h < MIN_HEIGHT || h > MAX_HEIGHT || w % 2 != 0 || h % 2 != 0) return false;
    size = {w, h};
    return true;
}

float horizontalViewSpan(PictureSize size) {
    // For example, 640x480 gives 1 rather than 0.8 * 640 / 480 ≈ 1.07, and 1280x720 gives 0.8 *
    // 1280 / 720 ≈ 1.42; the height check keeps the division away from zero.
    if (isOfferedSize(size) || size.height <= 0) return 1.0f;
    return static_cast<float>(static_cast<double>(VIEW_SCALE) * size.width / size.height);
}
