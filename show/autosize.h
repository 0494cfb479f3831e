// The "auto" size: the largest picture of the display's shape that this
// machine is expected to show smoothly. A short headless calibration traces
// a few fixed moments of every scene at a small size; the frame times are
// scaled up by pixel count with the exponent the adaptive renderer's cost
// was measured to grow with.
#pragma once

#include <string>
#include <vector>

#include "show/settings.h"
#include "show/show_table.h"

// Wanted: the whole show at a median of 60 frames per second, its heaviest
// scene at a median of 30.
constexpr double AUTO_SHOW_FPS = 60.0;
constexpr double AUTO_HEAVIEST_FPS = 30.0;

// Frame time grows with pixel count to this power: at larger sizes more of
// the adaptive renderer's blocks are flat and are filled, not traced, and
// the fixed costs of a frame weigh less. Measured from 426x240 to 1920x1080
// (processor time per frame, one thread, fitted over five sizes): 0.73 to
// 0.81 by scene, 0.74 for the whole show; the largest is taken.
constexpr double COST_EXPONENT = 0.8;

// The display's size when SDL cannot tell it.
constexpr int ASSUMED_DISPLAY_WIDTH = 1920;
constexpr int ASSUMED_DISPLAY_HEIGHT = 1080;

// Room a window leaves on the display for its frame, title bar and the desktop's panels.
constexpr int WINDOW_ROOM_X = 32;
constexpr int WINDOW_ROOM_Y = 96;

// The height of the calibration's pictures; their width follows the display's shape.
constexpr int CALIBRATION_HEIGHT = 240;
// The calibration's frames stop after this long; the estimate uses what they measured.
constexpr double CALIBRATION_BUDGET_MS = 500.0;

// What the calibration measured.
struct Calibration {
    PictureSize size;                       // the pictures' size
    int threads = 0;                        // threads that traced them
    double sceneMs[SHOW_SCENE_COUNT] = {};  // wall time of a frame in each scene window; 0 unmeasured
    double startUpMs = 0.0;                 // how long the headless show took to start
    double elapsedMs = 0.0;                 // how long the frames took
};

// The size auto chose and what it expects there.
struct AutoChoice {
    PictureSize size;
    PictureSize display;        // the display's size (assumed when unknown)
    bool displayKnown = false;  // false: ASSUMED_DISPLAY_WIDTH x ASSUMED_DISPLAY_HEIGHT
    double showFps = 0.0;       // expected median over the whole show
    double heaviestFps = 0.0;   // expected median of the heaviest scene
    int heaviestScene = 0;      // its row in SHOW_SCENES
};

// The frame time at pixels, from one measured at measuredPixels.
double expectedFrameMs(double measuredMs, double measuredPixels, double pixels);
// The median frame time of the whole show from per-scene frame times: the
// time below which the show spends half of its scene windows. Unmeasured
// scenes (0) take the slowest measured time.
double showMedianMs(const double sceneMs[SHOW_SCENE_COUNT]);
// The sizes auto considers, largest first: the display's shape (width even,
// rounded to the display's aspect) at common heights, no larger than the
// display, or in a window no larger than the display less WINDOW_ROOM on each
// axis, divided by windowScale.
std::vector<PictureSize> autoCandidates(PictureSize display, bool windowed, int windowScale);
// The largest candidate where the show and its heaviest scene meet
// AUTO_SHOW_FPS and AUTO_HEAVIEST_FPS by the calibration; the smallest
// candidate when none does.
AutoChoice chooseAutoSize(const Calibration& calibration, PictureSize display, bool displayKnown, bool windowed,
                          int windowScale);
// The calibration's picture size for a display: CALIBRATION_HEIGHT high, the display's shape.
PictureSize calibrationSize(PictureSize display);
// The line printed on standard error for a choice.
std::string describeAutoChoice(const AutoChoice& choice, const Calibration& calibration);

// Runs the calibration headless (no window, no sound, messages held back)
// with the threads of options; false when the show could not start.
bool calibrate(const DemoOptions& options, PictureSize size, Calibration& out);
// Replaces an Auto size in options (autoSize) by the chosen size and prints
// the choice on standard error; other sizes are left alone. The program's
// entry calls it before the show starts. False when the calibration could
// not run: the calibration's own small size is set then.
bool resolveAutoResolution(DemoOptions& options);
