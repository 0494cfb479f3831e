// One run's show behind the one small interface that the live loop and every
// headless job (the screenshot, the benchmark, the capture, the music alone,
// the Auto size's calibration) use: open it for the run's options, draw the
// frame at a show time into its picture, take the music's samples, close it.
// It owns the six scenes, the credits, the viewer's keyboard on the scenes,
// the script and the renderer with the run's threads; it draws onto the
// screen it is opened on (the live window) or, headless, onto one of its own
// that no window shows. None of the jobs drives another's parts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "show/settings.h"
#include "show/show_table.h"
#include "show/timeline.h"
#include "tracer/picture.h"
#include "tracer/picturepasses.h"
#include "tracer/renderer.h"

class ORV_keyboardControl;
class ORV_scene;
class ORV_viewportSDL;
class OfflineMusic;
class RenderPool;
class creditScroller;

// The show's font file, in the data folder.
constexpr const char* SHOW_FONT_FILE = "8.zdf";

// The show's three fonts: their slots in the screen and their point sizes,
// which follow the screen's height.
struct ShowFonts {
    int textFont = -1;  // intro texts and scene titles
    int creditsFont = -1;
    int titleFont = -1;  // the show's title
    int textSize = 0;
    int creditsSize = 0;
    int titleSize = 0;
};

class Show {
public:
    Show();
    // Closes what is open.
    ~Show();
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // Opens the show for the options' picture size, threads and
    // supersampling on screen (open at that size, not owned) or, with no
    // screen, headless on a screen of its own: the tracing threads, the
    // fonts, the six scenes under the viewer's keys of the screen, and the
    // credits. What a scene could not load is shown once per text and the
    // show goes on. False when the show cannot be drawn (its own screen did
    // not open, a font did not load), after the message, or when a stop
    // signal arrived meanwhile.
    bool open(const DemoOptions& options, ORV_viewportSDL* screen = nullptr);
    // Draws the frame at show time ms onto the screen, cleared first (with
    // everyPixel the scenes trace every pixel: the benchmark's reference
    // frames). True once the show is over: that frame is its last.
    bool drawFrame(int ms, bool everyPixel = false);
    // The screen's pixels: the last frame drawn (valid until the next one).
    Picture picture();
    // The rays and fills of the scene the last frame showed (zero when it showed none).
    const FrameCounts& lastFrameCounts() const { return counts; }
    // True from a successful open to close.
    bool isOpen() const { return screen != nullptr; }
    // Threads that trace, the caller included.
    int threads() const;
    // From now on the frames add the processor time of their scene's phases
    // to phases (null: no longer measured); for measuring.
    void measurePhases(FramePhases* phases) { measured = phases; }
    // Processor time in seconds the calling thread has spent on the jobs the
    // tracing threads share, since open (see RenderPool::callerJobSeconds).
    double callerJobSeconds() const;
    // The fonts, once open.
    const ShowFonts& fonts() const { return showFonts; }
    // The scenes in show order (the rows of SHOW_SCENES) and the viewer's
    // keyboard on them, once open.
    ORV_scene& scene(int index) { return *scenes[index]; }
    const ORV_keyboardControl* keyboardControl() const { return keyboard.get(); }

    // The show's music as the live show plays it, its final fade included,
    // from show time startMs on, rendered offline (opening the show is not
    // needed). False, with the sound layer's cause, when the module does not load.
    bool startMusic(int startMs, std::string& error);
    // The next frames of that music as interleaved 16-bit stereo at
    // OfflineMusic::SAMPLE_RATE; skipping takes them without keeping them.
    void takeMusic(int16_t* stereo, int frames);
    void skipMusic(int64_t frames);

    // Ends what open and startMusic started; a screen it was given stays open.
    void close();

private:
    // The screen of a headless show, width x height, that no window shows.
    bool openOwnScreen(PictureSize size);
    // Fonts, scenes, credits and the script; false when a font did not load
    // or a stop signal arrived.
    bool build();

    DemoOptions options;
    ORV_viewportSDL* screen = nullptr;           // where the frames are drawn
    std::unique_ptr<ORV_viewportSDL> ownScreen;  // the headless show's
    std::unique_ptr<RenderPool> pool;            // the tracing threads, for the whole run
    std::unique_ptr<ORV_blockRenderer> renderer;
    // What a frame draws over the picture before and after its walk (the
    // clear, flares, fades, titles, credits), drawn on the tracing threads.
    std::unique_ptr<PicturePasses> passes;
    ShowFonts showFonts;
    // Destroyed in reverse order: the credits, the scenes from the last to
    // the first, then the keyboard control they used.
    std::unique_ptr<ORV_keyboardControl> keyboard;
    std::unique_ptr<ORV_scene> scenes[SHOW_SCENE_COUNT];
    std::unique_ptr<creditScroller> credits;
    ShowScript script;  // what the time line draws with
    FrameCounts counts;
    FramePhases* measured = nullptr;
    std::unique_ptr<OfflineMusic> music;
};
