// The show's font for tests: data/8.zdf, or the same face from the system's
// fonts while the data directory does not hold it yet.
#pragma once

#include <cstdio>

namespace testsupport {

// Path of the first of the candidate font files that opens.
inline const char* showFontPath() {
    static const char* const candidates[] = {"data/8.zdf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* path : candidates) {
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return candidates[0];
}

}  // namespace testsupport
