// One run of the show: start-up, the frame loop over elapsed milliseconds,
// and the orderly shutdown. Owns the viewport and the show's content.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <string>

#include "platform/stopsignals.h"
#include "show/frame_pacer.h"
#include "show/frame_times.h"
#include "show/settings.h"
#include "show/show_clock.h"

class ORV_blockRenderer;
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

    // The whole run: start-up, frame loop, shutdown, then the frame figures
    // on standard error. Returns the exit status: 0 after the show, non-zero
    // when it could not start, SIGNAL_EXIT_BASE + the signal when SIGINT or
    // SIGTERM ended it.
    int run();

    // Start-up steps up to the start tick; false when the run must end at once.
    bool startUp();
    // Pumps messages and draws frames until the time line is done (with loop:
    // starts again), quit arrives or a stop signal was caught. Between frames
    // it sleeps as the pacer asks.
    void frameLoop();
    // One frame: lock, clear, reset the grid stamps, elapsed, time line, the
    // frames-per-second readout if wanted, unlock, flip.
    void drawFrame();
    // The viewer's keys pressed since the last look: Space pauses and
    // resumes, Page Down and Page Up jump, Home goes back to the start.
    void viewerKeys();
    // Stops the music, closes the viewport, destroys the show, then the viewport.
    void shutDown();

    // The show's script (show/timeline.cpp) for elapsed milliseconds, applied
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
    TickSource clock;                             // the show clock, tickCount by default
    bool musicOn = false;                         // music wanted and the sound system usable
    std::unique_ptr<ORV_viewportSDL> viewport;    // the output surface
    std::unique_ptr<RenderPool> pool;             // the threads that trace, for the whole run
    std::unique_ptr<ORV_blockRenderer> renderer;  // draws the scenes into the viewport's picture
    int textFont = -1;                            // font slots and their point sizes
    int creditsFont = -1;
    int titleFont = -1;
    int textSize = 0;
    int creditsSize = 0;
    int titleSize = 0;
    std::unique_ptr<DemoShow> show;  // scenes, credits and music; destroyed before the viewport
    ShowClock showClock;             // elapsed milliseconds from clock, with pause, jumps and loop
    int elapsed = 0;                 // milliseconds into the show of the current frame
    bool done = false;               // the time line has run out
    int64_t framesShown = 0;         // frames flipped to the screen
    FrameTimes frameTimes;           // drawing times of the frames shown
    FramePacer pacer;                // the frame loop's frame rate (the show's alone)
    int exitStatus = 0;              // what run returns
    bool referenceFrames = false;    // every pixel of the scenes traced (the benchmark's reference frames)

    // The frames per second the show is held to: --max-fps, else none when
    // flip waits for the display itself, else the display's refresh rate
    // (DEFAULT_REFRESH_RATE when unknown).
    double frameLimit() const;

private:
    // Frames per second in the top left corner, renewed twice a second.
    void drawFpsCounter();
    // True once SIGINT or SIGTERM arrived during run; the exit status then tells which.
    bool stopSignalled();

    StopSignals stopSignals;  // SIGINT and SIGTERM while run runs
    std::string fpsText;      // the readout as last renewed
    std::chrono::steady_clock::time_point fpsRenewed;
};

// Runs the show with these options; the exit status of DemoRun::run.
int runDemo(const DemoOptions& options);
