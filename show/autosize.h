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
constexpr double CALIBRATION_BUDGET_MS = 1500.0;
// Each moment is drawn this many times and its fastest drawing counts: a
// shared machine's interruptions only ever make a frame slower.
constexpr int CALIBRATION_REPEATS = 3;

// A size that shows the display's pixels each as a whole square of picture
// pixels is preferred to any larger one down to this fraction of the
// largest size that meets the targets (by height).
constexpr double WHOLE_FACTOR_REACH = 0.75;

// A size chosen before for the same display, window and threads is kept
// while it meets the targets less this margin and no larger size meets them
// plus this margin: a machine near a limit does not flip between two sizes
// from one start to the next.
constexpr double AUTO_KEEP_MARGIN = 0.2;

// What the calibration measured.
struct Calibration {
    PictureSize size;                       // the pictures' size
    int threads = 0;                        // threads that traced them
    double sceneMs[SHOW_SCENE_COUNT] = {};  // wall time of a frame in each scene window; 0 unmeasured
    double startUpMs = 0.0;                 // how long the headless show took to start
    double elapsedMs = 0.0;                 // how long the frames took
    // Showing a frame, per pixel of the display it is shown on: enlarging the
    // picture onto it (on the tracing threads), and handing the display's
    // pixels over to the window system.
    double scaleMsPerPixel = 0.0;
    double presentMsPerPixel = 0.0;
};

// The size auto chose and what it expects there.
struct AutoChoice {
    PictureSize size;
    PictureSize display;        // the display's size (assumed when unknown)
    bool displayKnown = false;  // false: ASSUMED_DISPLAY_WIDTH x ASSUMED_DISPLAY_HEIGHT
    double showFps = 0.0;       // expected median over the whole show, at most limitFps
    double heaviestFps = 0.0;   // expected median of the heaviest scene, at most limitFps
    int heaviestScene = 0;      // its row in SHOW_SCENES
    bool meetsTargets = false;  // false: even the smallest size misses AUTO_SHOW_FPS or AUTO_HEAVIEST_FPS
    bool wholeFactor = false;   // the picture fills the display (or its window) by a whole enlargement
    bool windowed = false;      // shown in a window
    int windowScale = 1;        // windowed: the largest whole multiple of size that fits the display
    double limitFps = 0.0;      // the frames per second the show is held to; 0 none
};

// What a size is expected to reach, per scene and over the show.
struct SizeEstimate {
    double showFps = 0.0;
    double heaviestFps = 0.0;
    int windowScale = 1;  // windowed: the window's multiple of the size
    bool wholeFactor = false;
    bool meetsTargets = false;
};

// The frame time at pixels, from one measured at measuredPixels.
double expectedFrameMs(double measuredMs, double measuredPixels, double pixels);
// The median frame time of the whole show from per-scene frame times: the
// time below which the show spends half of its scene windows. Unmeasured
// scenes (0) take the slowest measured time.
double showMedianMs(const double sceneMs[SHOW_SCENE_COUNT]);
// The sizes auto considers, largest first: the display's shape (width even,
// rounded to the display's aspect) at common heights and at the display's
// whole divisions, no larger than the display, or in a window no larger than
// the display less WINDOW_ROOM on each axis, divided by windowScale.
std::vector<PictureSize> autoCandidates(PictureSize display, bool windowed, int windowScale);
// The largest whole multiple of size that fits a window on the display (at least 1).
int windowMultiple(PictureSize size, PictureSize display);
// The expectation for size on the display (full screen, or in a window
// windowScale times larger, 0: the largest multiple that fits), with the
// rates held to limitFps (0: not held).
// demand scales the targets (1: AUTO_SHOW_FPS and AUTO_HEAVIEST_FPS as they are).
SizeEstimate estimateSize(const Calibration& calibration, PictureSize size, PictureSize display, bool windowed,
                          int windowScale, double limitFps, double demand = 1.0);
// The largest candidate where the show and its heaviest scene meet
// AUTO_SHOW_FPS and AUTO_HEAVIEST_FPS by the calibration, or a smaller one
// that fills the display by a whole factor within WHOLE_FACTOR_REACH of it;
// the smallest candidate when none meets them. kept, when given, is the size
// chosen at the last start (see AUTO_KEEP_MARGIN).
AutoChoice chooseAutoSize(const Calibration& calibration, PictureSize display, bool displayKnown, bool windowed,
                          int windowScale, double limitFps = 0.0, const PictureSize* kept = nullptr);
// The calibration's picture size for a display: CALIBRATION_HEIGHT high, the display's shape.
PictureSize calibrationSize(PictureSize display);
// The line printed on standard error for a choice.
std::string describeAutoChoice(const AutoChoice& choice, const Calibration& calibration);
// The same, short, for the picture and the dialog.
std::string summarizeAutoChoice(const AutoChoice& choice);

// Runs the calibration headless (no window, no sound, messages held back)
// with the threads of options, showing onto display; false when the show
// could not start. With gatherProblems, what the show's start-up reports is
// kept (takeKeptMessages) instead of held back, unless it could not start.
bool calibrate(const DemoOptions& options, PictureSize size, PictureSize display, Calibration& out,
               bool gatherProblems = false);

// The display Auto fits: its size (ASSUMED_DISPLAY_* when unknown) and the
// frames per second the show will be held to there.
struct AutoDisplay {
    PictureSize size;
    bool known = false;
    double limitFps = 0.0;
};
AutoDisplay autoDisplay(const DemoOptions& options);

// The file where the last choice is kept: auto-size in the user's cache
// folder (userCacheFolder); empty when there is none.
std::string autoMemoryPath();
// The size kept there for this display, window and threads; false when none is.
bool readAutoMemory(const std::string& path, PictureSize display, bool windowed, int threads, PictureSize& size);
// Keeps size there for them (the file's folders are made); false when it cannot be written.
bool writeAutoMemory(const std::string& path, PictureSize display, bool windowed, int threads, PictureSize size);

// Auto's choice for the options' window and threads on the display by the
// calibration, the last start's size kept within the margin.
AutoChoice chooseForOptions(const DemoOptions& options, const Calibration& calibration, const AutoDisplay& display);

// Replaces an Auto size in options (autoSize) by the chosen size (and, in a
// window, its multiple) and prints the choice on standard error; other sizes
// are left alone. The program's entry calls it before the show starts, with
// a calibration already made (the dialog's) or none. choiceText receives the
// short summary when Auto was resolved. False when the calibration could not
// run: the calibration's own small size is set then.
bool resolveAutoResolution(DemoOptions& options, const Calibration* calibrated = nullptr,
                           std::string* choiceText = nullptr);
