// The live run of the show: start-up (the sound and the music, the window,
// the show opened on it), the frame loop over the show clock with the
// viewer's keys and the frame pacing, and the orderly shutdown.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/messagebox.h"
#include "platform/stopsignals.h"
#include "show/frame_pacer.h"
#include "show/frame_times.h"
#include "show/music.h"
#include "show/notices.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/show_clock.h"

class ORV_viewportSDL;

// The show clock: milliseconds, wrapping at 2^32.
using TickSource = std::function<uint32_t()>;

class DemoRun {
public:
    // options.size is the picture's size (an Auto size is resolved before).
    explicit DemoRun(const DemoOptions& options);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // The whole run: start-up, frame loop, shutdown, then the frame figures
    // on standard error. Returns the exit status: 0 after the show, non-zero
    // when it could not start, SIGNAL_EXIT_BASE + the signal when SIGINT or
    // SIGTERM ended it.
    int run();

    // A notice drawn over the first frames (the size Auto chose).
    void addNotice(const std::string& text) { startNotices.push_back(text); }
    // The problems the run reported as notices, in order.
    const std::vector<KeptMessage>& problems() const { return reported; }

    // The millisecond counter the show clock reads (tickCount unless set before run).
    void setClock(TickSource ticks) { clock = std::move(ticks); }

    // What the run has done: milliseconds into the show of the current
    // frame, whether the time line has run out, the frames flipped to the
    // screen and their drawing times.
    int elapsed() const { return elapsedMs; }
    bool done() const { return showDone; }
    int64_t framesShown() const { return shown; }
    const FrameTimes& frameTimes() const { return times; }
    // True while the list of keys is drawn over the picture (H or ? toggle it).
    bool keyListShown() const { return showKeyList; }
    // The live music, with the viewer's mute and level.
    const DemoMusic& liveMusic() const { return music; }
    // The window while the run is on (null before start-up and after shutdown).
    const ORV_viewportSDL* screen() const { return viewport.get(); }
    // True while anything the start-up made is left: the window, the show, the music.
    bool isOpen() const;

    // The frames per second the show is held to: --max-fps, else none when
    // flip waits for the display itself, else the display's refresh rate
    // (DEFAULT_REFRESH_RATE when unknown).
    double frameLimit() const;

private:
    // Start-up steps up to the start tick; false when the run must end at once.
    bool startUp();
    // Pumps messages and draws frames until the time line is done (with loop:
    // starts again), quit arrives or a stop signal was caught. Between frames
    // it sleeps as the pacer asks.
    void frameLoop();
    // One frame: the show's frame at the clock's time on the screen, the
    // music's final fade, the frames-per-second readout and the key list if
    // wanted, the flip.
    void drawFrame();
    // The viewer's keys pressed since the last look: Space pauses and
    // resumes, Page Down and Page Up jump, Home goes back to the start, M
    // mutes, + and - change the volume, H and ? show or hide the key list.
    void viewerKeys();
    // Stops the music, closes the window, closes the show, then frees the window.
    void shutDown();
    // Problems reported since the last frame join the notices; the notices
    // are drawn over the picture.
    void drawNotices();
    // Frames per second in the top left corner, renewed twice a second.
    void drawFpsCounter();
    // The list of keys in the middle of the picture, in a font smaller than
    // the credits' so that it fits every screen shape.
    void drawKeys();
    // True once SIGINT or SIGTERM arrived during run; the exit status then tells which.
    bool stopSignalled();

    DemoOptions options;
    TickSource clock;                           // the show clock, tickCount by default
    bool musicOn = false;                       // music wanted and the sound system usable
    DemoMusic music;                            // the live music
    std::unique_ptr<ORV_viewportSDL> viewport;  // the window
    Show show;                                  // closed before the window goes
    ShowClock showClock;                        // elapsed milliseconds from clock, with pause, jumps and loop
    int elapsedMs = 0;                          // milliseconds into the show of the current frame
    bool showDone = false;                      // the time line has run out
    int64_t shown = 0;                          // frames flipped to the screen
    FrameTimes times;                           // drawing times of the frames shown
    FramePacer pacer;                           // the frame loop's frame rate (the show's alone)
    int exitStatus = 0;                         // what run returns
    StopSignals stopSignals;                    // SIGINT and SIGTERM while run runs
    std::vector<std::string> startNotices;      // shown from the first frame
    NoticeBoard notices;                        // drawn over the picture for a few seconds each
    std::vector<KeptMessage> reported;          // the problems among them
    bool showKeyList = false;                   // the key list is drawn over the picture
    int keyListFont = -1;                       // its font, made when first shown
    int keyListSize = 0;
    std::string fpsText;  // the readout as last renewed
    std::chrono::steady_clock::time_point fpsRenewed;
};

// Runs the show live with these options (an Auto size resolved before),
// with a notice over its first frames unless empty; the exit status of
// DemoRun::run.
int runDemo(const DemoOptions& options, const std::string& startNotice = std::string());
