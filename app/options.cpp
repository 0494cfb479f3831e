#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const RESOLUTIONS[RESOLUTION_COUNT] = {"320x240",  "512x384",  "640x480",  "800x600",
                                                   "1024x768", "1152x864", "1280x1024"};

namespace {

constexpr const char* VERSION_TEXT = "Orvanel II 2.0.0\n";
constexpr int MAX_BENCHMARK_FRAMES = 10000;  // frames per scene window

const char* const HELP_TEXT =
    "Usage: orvanel2 [options]\n"
    "A four-minute real-time ray-tracing show. Without options the options\n"
    "dialog comes first; Escape ends the show.\n"
    "\n"
    "  --help                    show this text and exit\n"
    "  --version                 show the version and exit\n"
    "  --resolution WxH          screen size: 320x240 (default), 512x384, 640x480,\n"
    "                            800x600, 1024x768, 1152x864 or 1280x1024\n"
    "  --windowed                show in a window\n"
    "  --fullscreen              show full screen (default)\n"
    "  --no-music                no music\n"
    "  --no-dialog               start the show at once with these options\n"
    "  --start MS                start the show clock at MS milliseconds\n"
    "  --screenshot MS FILE.png  render the frame at MS milliseconds into a PNG\n"
    "                            file, without a window, and exit\n"
    "  --benchmark               render 20 frames of every scene without a window\n"
    "                            as fast as possible and print frame times and rays\n"
    "  --reference               with --benchmark: also trace every pixel of the\n"
    "                            same frames and print the picture difference\n"
    "  --frames N                with --benchmark: N frames per scene (1..10000)\n"
    "\n"
    "The show reads data/ under the current directory.\n";

// A whole decimal number of milliseconds, 0 .. 2^31 - 1.
bool readMilliseconds(const char* text, int& value) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 0 || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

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

ParseResult parseOptions(int argc, const char* const* argv, DemoOptions& options, std::string& out, std::string& err) {
    bool hasFrames = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            out = HELP_TEXT;
            return ParseResult::Exit;
        } else if (std::strcmp(arg, "--version") == 0) {
            out = VERSION_TEXT;
            return ParseResult::Exit;
        } else if (std::strcmp(arg, "--resolution") == 0) {
            if (next == nullptr || !isOfferedResolution(next)) {
                err = std::string("orvanel2: unsupported resolution '") + (next ? next : "") +
                      "'; choose one of 320x240, 512x384, 640x480, 800x600, 1024x768, 1152x864, 1280x1024\n";
                return ParseResult::Error;
            }
            options.resolution = next;
            ++i;
        } else if (std::strcmp(arg, "--windowed") == 0) {
            options.windowed = true;
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            options.windowed = false;
        } else if (std::strcmp(arg, "--no-music") == 0) {
            options.music = false;
        } else if (std::strcmp(arg, "--no-dialog") == 0) {
            options.showDialog = false;
        } else if (std::strcmp(arg, "--start") == 0) {
            if (!readMilliseconds(next, options.startMs)) {
                err =
                    std::string("orvanel2: --start needs a number of milliseconds, not '") + (next ? next : "") + "'\n";
                return ParseResult::Error;
            }
            ++i;
        } else if (std::strcmp(arg, "--screenshot") == 0) {
            const char* file = i + 2 < argc ? argv[i + 2] : nullptr;
            if (!readMilliseconds(next, options.screenshotMs) || file == nullptr || *file == '\0') {
                err = "orvanel2: --screenshot needs a number of milliseconds and a PNG file name\n";
                return ParseResult::Error;
            }
            options.screenshot = true;
            options.screenshotPath = file;
            i += 2;
        } else if (std::strcmp(arg, "--benchmark") == 0) {
            options.benchmark = true;
        } else if (std::strcmp(arg, "--reference") == 0) {
            options.reference = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            // A whole number like the milliseconds, within the frame limits.
            int frames = 0;
            if (!readMilliseconds(next, frames) || frames < 1 || frames > MAX_BENCHMARK_FRAMES) {
                err = std::string("orvanel2: --frames needs a number of frames from 1 to 10000, not '") +
                      (next ? next : "") + "'\n";
                return ParseResult::Error;
            }
            options.benchmarkFrames = frames;
            hasFrames = true;
            ++i;
        } else {
            err = std::string("orvanel2: unknown option '") + arg + "'; see orvanel2 --help\n";
            return ParseResult::Error;
        }
    }
    // The benchmark's own options make sense only with it, and it is no screenshot.
    if (!options.benchmark && (options.reference || hasFrames)) {
        err = "orvanel2: --reference and --frames go with --benchmark\n";
        return ParseResult::Error;
    }
    if (options.benchmark && options.screenshot) {
        err = "orvanel2: --benchmark and --screenshot cannot be combined\n";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}
