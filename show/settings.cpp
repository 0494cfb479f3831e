#include "show/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

const char* const RESOLUTIONS[RESOLUTION_COUNT] = {"320x240",  "512x384",  "640x480",  "800x600",
                                                   "1024x768", "1152x864", "1280x1024"};

const char* const WIDE_RESOLUTIONS[WIDE_RESOLUTION_COUNT] = {"1280x720", "1920x1080", "2560x1440", "3840x2160"};

bool isAutoResolution(const std::string& text) {
    if (text.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != AUTO_RESOLUTION[i]) return false;
    return true;
}

std::vector<std::string> dialogResolutions(int desktopWidth, int desktopHeight) {
    std::vector<std::string> list = {AUTO_ENTRY};
    list.insert(list.end(), std::begin(RESOLUTIONS), std::end(RESOLUTIONS));
    list.insert(list.end(), std::begin(WIDE_RESOLUTIONS), std::end(WIDE_RESOLUTIONS));
    const std::string desktop = std::to_string(desktopWidth) + "x" + std::to_string(desktopHeight);
    int w = 0, h = 0;
    if (parseResolution(desktop, w, h) && std::find(list.begin(), list.end(), desktop) == list.end())
        list.push_back(desktop);
    return list;
}

bool isOfferedResolution(const std::string& text) {
    for (const char* r : RESOLUTIONS)
        if (text == r) return true;
    return false;
}

bool parseResolution(const std::string& text, int& width, int& height) {
    const size_t cut = text.find('x');
    if (cut == std::string::npos || cut == 0 || cut + 1 >= text.size() || cut > 5 || text.size() - cut - 1 > 5)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != cut && (text[i] < '0' || text[i] > '9')) return false;
    // Written as it is read back: no leading zeros.
    if (text[0] == '0' || text[cut + 1] == '0') return false;
    const int w = std::atoi(text.substr(0, cut).c_str());
    const int h = std::atoi(text.substr(cut + 1).c_str());
    if (w < MIN_WIDTH || w > MAX_WIDTH || h < MIN_HEIGHT || h > MAX_HEIGHT || w % 2 != 0 || h % 2 != 0) return false;
    width = w;
    height = h;
    return true;
}

float horizontalViewSpan(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (isOfferedResolution(size) || height <= 0) return 1.0f;
    return static_cast<float>(static_cast<double>(VIEW_SCALE) * width / height);
}

void splitResolution(const std::string& text, int& width, int& height) {
    const size_t cut = text.find('x');
    if (cut == std::string::npos) {
        width = std::atoi(text.c_str());
        height = 0;
        return;
    }
    width = std::atoi(text.substr(0, cut).c_str());
    height = std::atoi(text.substr(cut + 1).c_str());
}
