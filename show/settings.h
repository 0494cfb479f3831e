// The show's settings: the options dialog fills them, or the command line.
#pragma once

#include <string>

#include "show/show_table.h"

// Screen sizes the show offers, as the dialog lists them.
constexpr int RESOLUTION_COUNT = 7;
extern const char* const RESOLUTIONS[RESOLUTION_COUNT];

struct DemoOptions {
    // The dialog's members.
    std::string resolution = "320x240";  // "WIDTHxHEIGHT", one of RESOLUTIONS
    bool windowed = false;               // window instead of full screen
    bool music = true;                   // play the music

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
};

// True when text is one of the offered sizes.
bool isOfferedResolution(const std::string& text);
// Splits "WxH" at its first 'x' and converts both sides with atoi.
void splitResolution(const std::string& text, int& width, int& height);
