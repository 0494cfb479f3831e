// The show's settings: the options dialog fills them, or the command line.
#pragma once

#include <string>
#include <vector>

#include "show/show_table.h"

// A picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
};
inline bool operator==(PictureSize a, PictureSize b) { return a.width == b.width && a.height == b.height; }
inline bool operator!=(PictureSize a, PictureSize b) { return !(a == b); }
// "WIDTHxHEIGHT", as the command line and the dialog write it.
std::string sizeText(PictureSize size);

// Screen sizes the show offers, as the dialog lists them.
constexpr int RESOLUTION_COUNT = 7;
extern const PictureSize RESOLUTIONS[RESOLUTION_COUNT];

// Today's screens, which the dialog lists after those sizes.
constexpr int WIDE_RESOLUTION_COUNT = 4;
extern const PictureSize WIDE_RESOLUTIONS[WIDE_RESOLUTION_COUNT];

// The size chosen to fit the display and this machine: "auto" on the
// command line, the dialog's first entry "Auto".
constexpr const char* AUTO_RESOLUTION = "auto";
constexpr const char* AUTO_ENTRY = "Auto";

// Any size from MIN_WIDTH x MIN_HEIGHT up to MAX_WIDTH x MAX_HEIGHT, both even, can be shown.
constexpr int MIN_WIDTH = 160;
constexpr int MIN_HEIGHT = 120;
constexpr int MAX_WIDTH = 7680;
constexpr int MAX_HEIGHT = 4320;

// The vertical extent of the view plane at distance 1, at every size.
constexpr float VIEW_SCALE = 0.8f;

// The show draws as many frames per second as the display refreshes.
constexpr int FPS_OF_DISPLAY = -1;

struct DemoOptions {
    // The dialog's members.
    PictureSize size = {320, 240};  // of the picture
    bool autoSize = false;          // Auto: the size is fitted to the display and this machine before the show starts
    bool windowed = false;          // window instead of full screen
    bool music = true;              // play the music

    // Command line only.
    bool showDialog = true;      // start with the options dialog
    int startMs = 0;             // the show clock starts at this many milliseconds
    bool screenshot = false;     // render one frame to a PNG file and stop
    int screenshotMs = 0;        // elapsed milliseconds of that frame
    std::string screenshotPath;  // the PNG file
    bool benchmark = false;      // measure the show headless and print the figures
    bool reference = false;      // with benchmark: also trace every pixel and compare
    int benchmarkFrames = 20;    // frames measured per scene window
    int threads = 0;             // threads that trace the frames; 0: one per online processor
    bool benchmarkCsv = false;   // with benchmark: print comma-separated values instead of the table
    int windowScale = 1;         // a window opens this many times larger, pixels repeated
    bool loop = false;           // start the show again at its end instead of ending the run
    bool fpsCounter = false;     // draw frames per second in a corner
    std::string dataFolder;      // --data: the folder holding the show's data; empty to search
    std::string capturePath;     // record the show into this video file (or folder, ending in '/')
    int endMs = SHOW_END_MS;     // with capture: the show time where the recording ends
    int captureFps = 60;         // with capture: frames per second of the recording
    bool lossless = false;       // with capture: FFV1 video and FLAC audio instead of H.264 and AAC
    bool resume = false;         // with capture: go on from the frames an earlier, stopped run left
    int supersample = 0;         // capture and screenshot: N x N eye rays in every pixel; 0: the live renderer
    int firstFrame = 0;          // with capture: the first frame of the capture's sequence to record
    int endFrame = -1;           // with capture: the frame after the last to record; -1: to the end
    std::string musicOnlyPath;   // write the capture's music alone into this file (.flac or .wav)

    // The show's frame rate: at most this many frames per second, 0 for no
    // limit, FPS_OF_DISPLAY for the display's refresh rate.
    int maxFps = FPS_OF_DISPLAY;
};

// True for "auto" in any letter case.
bool isAutoResolution(const std::string& text);
// The dialog's list: AUTO_ENTRY, the offered sizes, the wide ones, then the
// desktop's own size when it is a size the show can take and not listed yet
// (0 x 0 when the desktop's size is unknown).
std::vector<std::string> dialogResolutions(int desktopWidth, int desktopHeight);
// True when size is one of the offered sizes.
bool isOfferedSize(PictureSize size);
// Reads "WxH" (decimal digits only, no leading zero) into size; false unless both
// are even and within MIN_WIDTH..MAX_WIDTH and MIN_HEIGHT..MAX_HEIGHT.
bool parseResolution(const std::string& text, PictureSize& size);
// The horizontal extent of the view plane at distance 1 for a picture of
// this size: 1 at the offered sizes, as they always were, and otherwise
// VIEW_SCALE * width / height, so that pixels are square.
float horizontalViewSpan(PictureSize size);
