#include "show/settings.h"

#include <cstdlib>

const char* const RESOLUTIONS[RESOLUTION_COUNT] = {"320x240",  "512x384",  "640x480",  "800x600",
                                                   "1024x768", "1152x864", "1280x1024"};

bool isOfferedResolution(const std::string& text) {
    for (const char* r : RESOLUTIONS)
        if (text == r) return true;
    return false;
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
