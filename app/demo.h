// One run of the show: start-up, the frame loop over elapsed milliseconds,
// and the orderly shutdown. Owns the viewport and the show's content.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/options.h"

class ORV_viewportSDL;
class RenderPool;
struct DemoShow;

// The show clock: milliseconds, wrapping at 2^32.
using TickSource = std::function<uint32_t()>;

class DemoRun {
public:
    explicit DemoRun(const DemoOptions& options);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // The whole run: start-up, frame loop, shutdown. Returns the exit status:
    // 0 after the show, non-zero when it could not start.
    int run();
    // Start-up, the single frame at options.screenshotMs drawn by the frame
    // code of the loop, its pixels written to options.screenshotPath, shutdown.
    int runScreenshot();

    // Start-up steps up to the start tick; false when the run must end at once.
    bool startUp();
    // Pumps messages and draws frames until the time line is done or quit arrives.
    void frameLoop();
    // One frame: lock, clear, reset the grid stamps, elapsed, time line, unlock, flip.
    void drawFrame();
    // Stops the music, closes the viewport, destroys the show, then the viewport.
    void shutDown();

    // The show's script (app/timeline.cpp) for elapsed milliseconds, applied
    // to the locked, cleared screen; sets done at the end.
    void applyTimeline(int elapsed);
    // Creates the show, starts the sound system and loads the music, before
    // the viewport opens.
    void startSound();
    // Fonts, scenes and credits once the viewport shows black, then the music
    // starts; false ends the run at once (shutdown follows).
    bool buildShow();
    // Stops and frees the music and closes the sound system.
    void stopSound();

    DemoOptions options;
    TickSource clock;                           // the show clock, tickCount by default
    bool musicOn = false;                       // music wanted and the sound system usable
    std::unique_ptr<ORV_viewportSDL> viewport;  // the output surface
    std::unique_ptr<RenderPool> pool;           // the threads that trace, for the whole run
    int textFont = -1;                          // font slots and their point sizes
    int creditsFont = -1;
    int titleFont = -1;
    int textSize = 0;
    int creditsSize = 0;
    int titleSize = 0;
    std::unique_ptr<DemoShow> show;  // scenes, credits and music; destroyed before the viewport
    uint32_t startTick = 0;          // clock value at elapsed 0
    int elapsed = 0;                 // milliseconds into the show of the current frame
    bool done = false;               // the time line has run out
    int framesShown = 0;             // frames flipped to the screen
    int exitStatus = 0;              // what run returns
};

// Runs the show with these options; the exit status of DemoRun::run.
int runDemo(const DemoOptions& options);
