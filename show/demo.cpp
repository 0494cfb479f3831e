#include "show/demo.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "display/keycodes.h"
#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/windowsystem.h"
#include "show/autosize.h"
#include "show/show.h"
#include "surface/randomgenerator.h"
#include "tracer/renderer.h"
#include "tracer/renderpool.h"

namespace {

constexpr int BITS_PER_PIXEL = 32;
constexpr double BASE_HEIGHT = 240.0;  // the font sizes are given for 240 lines
constexpr double TEXT_POINTS = 18.0;
constexpr double CREDITS_POINTS = 12.0;
constexpr double TITLE_POINTS = 35.0;
const ColorRGB BLACK{0.0f, 0.0f, 0.0f};
const ColorRGB WHITE{1.0f, 1.0f, 1.0f};      // the credits
constexpr const char* FONT_FILE = "8.zdf";   // in the data folder
constexpr double CREDITS_LINE_FACTOR = 1.2;  // credits line height in credits sizes
constexpr float CREDITS_LINES_PER_SECOND = 2.1f;
constexpr int SCENE_BLOCK_SIZE = 4;
constexpr double FPS_RENEW_MS = 500.0;     // the readout changes at most this often
constexpr double FPS_MARGIN_LINES = 0.25;  // the readout's distance from the corner, in credits sizes
constexpr int DEFAULT_REFRESH_RATE = 60;   // frames per second when the display does not say
constexpr double MAX_SLEEP_MS = 10.0;      // messages and signals are looked at least this often

double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Milliseconds on the steady clock.
double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes one press of key from the key table; false when none is waiting.
bool takePress(int key) {
    if (keyPressCount[key] <= 0) return false;
    --keyPressCount[key];
    return true;
}

}  // namespace

DemoRun::DemoRun(const DemoOptions& options_) : options(options_), clock(tickCount) {}

DemoRun::~DemoRun() {
    // A run that was left half way still tears down in order.
    if (viewport != nullptr || show != nullptr || pool != nullptr || renderer != nullptr) shutDown();
}

bool DemoRun::startUp() {
    // Hide the cursor; music as chosen. Messages shown once are shown once per start-up.
    hideCursor();
    clearQuitMessage();
    forgetShownMessages();
    musicOn = options.music;
    // Generated scene data starts from the first random number in every run,
    // as in a fresh process, so a second run in one process draws the same show.
    sharedRandom().reseed(1u);

    // Sound system and music module.
    startSound();
    if (stopSignalled()) return false;

    // The tracing threads, started once for every frame of the run.
    pool = std::make_unique<RenderPool>(options.threads > 0 ? options.threads : onlineProcessors());

    // Screen of the chosen size, black while the rest starts.
    int width = 0, height = 0;
    splitResolution(options.resolution, width, height);
    // SDL's X11 driver probes the display with a connection it closes at
    // once; an X server without other clients (a bare kiosk session, Xvfb)
    // then resets and refuses SDL's real connection. A connection of our own,
    // kept open, prevents that.
    windowSystemAvailable();
    viewport = std::make_unique<ORV_viewportSDL>();
    viewport->configure(width, height, VIEW_SCALE, BITS_PER_PIXEL, !options.windowed);
    viewport->windowScale = options.windowScale;
    if (width <= 0 || height <= 0 || !viewport->open()) {
        const std::string text = "Couldn't open the screen at " + options.resolution + " (" + SDL_GetError() + ")";
        showMessageBox(text.c_str(), "Error", MessageIcon::Error);
        if (!stopSignalled()) exitStatus = 1;
        return false;
    }
    // The renderer draws the frames into the viewport's picture.
    renderer = std::make_unique<ORV_blockRenderer>(pool.get());
    renderer->configure(width, height, VIEW_SCALE, horizontalViewSpan(width, height));
    // Starting the video system shows the cursor again.
    hideCursor();
    viewport->lock();
    viewport->clear(BLACK);
    viewport->unlock();
    viewport->flip();
    if (stopSignalled()) return false;

    // Font sizes follow the screen height; fonts, scenes, credits, music.
    const double scale = height / BASE_HEIGHT;
    textSize = static_cast<int>(scale * TEXT_POINTS);
    creditsSize = static_cast<int>(scale * CREDITS_POINTS);
    titleSize = static_cast<int>(scale * TITLE_POINTS);
    if (!buildShow()) {
        if (exitStatus == 0 && !stopSignalled()) exitStatus = 1;
        return false;
    }

    // The frame rate the loop holds to.
    pacer.setLimit(frameLimit());

    // The clock starts; --start moves it ahead. The music follows its pause and jumps.
    done = false;
    showClock.music = &show->music;
    showClock.start(clock(), options.startMs);
    return true;
}

void DemoRun::drawFrame() {
    const auto begin = std::chrono::steady_clock::now();
    viewport->lock();
    viewport->clear(BLACK);
    // The scenes are drawn into the screen; offline runs (capture,
    // screenshot) may trace every pixel several times.
    if (show != nullptr) show->script.frame = {renderer.get(), viewport->picture(), referenceFrames, options.supersample};
    elapsed = showClock.elapsed(clock());
    applyTimeline(elapsed);
    if (options.fpsCounter) drawFpsCounter();
    viewport->unlock();
    viewport->flip();
    ++framesShown;
    frameTimes.add(msSince(begin), steadyMs());
}

double DemoRun::frameLimit() const {
    if (options.maxFps != FPS_OF_DISPLAY) return options.maxFps;
    if (viewport != nullptr && viewport->flipWaitsForRefresh()) return 0.0;
    const int rate = displayRefreshRate();
    return rate > 0 ? rate : DEFAULT_REFRESH_RATE;
}

void DemoRun::drawFpsCounter() {
    // Nothing to show before the first frame has been timed.
    if (frameTimes.count() == 0) return;
    if (fpsText.empty() || msSince(fpsRenewed) >= FPS_RENEW_MS) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f fps", frameTimes.recentFramesPerSecond());
        fpsText = text;
        fpsRenewed = std::chrono::steady_clock::now();
    }
    const int margin = static_cast<int>(creditsSize * FPS_MARGIN_LINES);
    viewport->drawText(margin, margin, creditsFont, fpsText.c_str(), WHITE, 1.0f);
}

bool DemoRun::stopSignalled() {
    const int signal = StopSignals::received();
    if (signal == 0) return false;
    exitStatus = SIGNAL_EXIT_BASE + signal;
    return true;
}

void DemoRun::viewerKeys() {
    // The clock is read only when a press waits.
    const bool pressed = keyPressCount[KEY_SPACE] > 0 || keyPressCount[KEY_PAGE_DOWN] > 0 ||
                         keyPressCount[KEY_PAGE_UP] > 0 || keyPressCount[KEY_HOME] > 0;
    if (!pressed) return;
    const uint32_t now = clock();
    while (takePress(KEY_SPACE)) showClock.togglePause(now);
    while (takePress(KEY_PAGE_DOWN)) showClock.jumpBy(now, ShowClock::JUMP_MS);
    while (takePress(KEY_PAGE_UP)) showClock.jumpBy(now, -ShowClock::JUMP_MS);
    while (takePress(KEY_HOME)) showClock.jumpTo(now, 0);
}

void DemoRun::frameLoop() {
    for (;;) {
        // SIGINT or SIGTERM: the same end as the Escape key, with the signal's status.
        if (stopSignalled()) return;
        // Messages first; a frame only when none is waiting.
        PlatformMessage message;
        if (peekMessage(message)) {
            if (message == PlatformMessage::Quit) return;
            dispatchMessage(message);
            viewport->pollEvents();
            viewerKeys();
            continue;
        }
        // Not yet time for the next frame: sleep a little, then look again.
        const double wait = pacer.msUntilNextFrame(steadyMs());
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(wait, MAX_SLEEP_MS)));
            continue;
        }
        pacer.frameStarted(steadyMs());
        drawFrame();
        if (!done) continue;
        if (!options.loop) return;
        // The loop: the show starts again, the music with it.
        showClock.restart(clock());
        done = false;
    }
}

void DemoRun::shutDown() {
    stopSound();
    if (viewport != nullptr) viewport->close();
    // The credits, then the scenes in reverse order of construction; the
    // viewport still exists for the scenes' textures.
    show.reset();
    viewport.reset();
    renderer.reset();
    pool.reset();
}

void DemoRun::applyTimeline(int elapsed_) {
    if (show != nullptr && applyShowScript(show->script, elapsed_)) done = true;
}

void DemoRun::startSound() {
    // The music's failures end the dialog after the run; the dialog ends after every run anyway.
    if (show == nullptr) show = std::make_unique<DemoShow>();
    show->music.start(musicOn);
}

bool DemoRun::buildShow() {
    if (show == nullptr) show = std::make_unique<DemoShow>();

    // Three sizes of the font; any failure ends the run before the first frame.
    const int sizes[3] = {textSize, creditsSize, titleSize};
    int* slots[3] = {&textFont, &creditsFont, &titleFont};
    // A font that loads with glyphs left out is reported once and used.
    const std::string fontPath = dataFile(FONT_FILE);
    for (int i = 0; i < 3; ++i) {
        *slots[i] = viewport->createFont(fontPath.c_str(), sizes[i], 0, 0, 0);
        if (*slots[i] == -1) {
            const std::string text =
                fileMessage("Couldn't create font", ROLE_FONT, fontPath.c_str(), viewport->fontError);
            showMessageBox(text.c_str(), "Error", MessageIcon::Error);
            return false;
        }
        if (viewport->fontError.failed()) {
            const std::string text =
                fileMessage("Error loading font", ROLE_FONT, fontPath.c_str(), viewport->fontError);
            showMessageOnce(text.c_str(), "Error", MessageIcon::Error);
        }
    }

    // The scenes in show order, each drawing through the renderer, its
    // textures registered with the viewport, each under the viewer's keys
    // (the scenes that allow them call the control).
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        show->scenes[i] = makeShowScene(i);
        ORV_scene& scene = *show->scenes[i];
        scene.viewport = viewport.get();
        scene.blockSize = SCENE_BLOCK_SIZE;
        scene.flaresEnabled = true;
        scene.setControl(&show->keyboard);
    }

    // The credits.
    show->credits = std::make_unique<creditScroller>();
    show->credits->font = creditsFont;
    show->credits->lineHeight = static_cast<int>(creditsSize * CREDITS_LINE_FACTOR);
    show->credits->color = WHITE;
    show->credits->build();
    show->credits->linesPerSecond = CREDITS_LINES_PER_SECOND;

    // Building loads the images and paths: the slow part of the start-up.
    // A stop signal meanwhile ends the run without building the rest.
    // What a scene could not load is shown once per start-up for each text
    // (several scenes share files), and the show goes on without it.
    for (std::unique_ptr<ORV_scene>& scene : show->scenes) {
        if (stopSignalled()) return false;
        scene->build();
        for (const SceneProblem& problem : scene->problems())
            showMessageOnce(problem.text.c_str(), "Error", MessageIcon::Error);
    }
    if (stopSignalled()) return false;

    // What the script draws with, for every frame from now on.
    ShowScript& script = show->script;
    script.viewport = viewport.get();
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) script.scenes[i] = show->scenes[i].get();
    script.credits = show->credits.get();
    script.textFont = textFont;
    script.textSize = textSize;
    script.titleFont = titleFont;
    script.titleSize = titleSize;
    script.musicOn = musicOn;
    script.music = &show->music;

    // The music starts with the clock (at the same place with --start).
    if (musicOn) show->music.play(options.startMs);
    return true;
}

void DemoRun::stopSound() {
    if (show != nullptr && musicOn) show->music.stop();
}

int DemoRun::run() {
    stopSignals.catchSignals();
    const bool started = startUp();
    if (started) frameLoop();
    shutDown();
    stopSignals.release();
    if (started) std::fprintf(stderr, "orvanel2: %s\n", frameTimes.summary().c_str());
    return exitStatus;
}

int runDemo(const DemoOptions& options) {
    DemoOptions chosen = options;
    resolveAutoResolution(chosen);
    DemoRun run(chosen);
    return run.run();
}
