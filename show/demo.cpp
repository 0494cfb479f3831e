#include "show/demo.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/datafolder.h"
#include "display/keycodes.h"
#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/windowsystem.h"
#include "show/key_list.h"

namespace {

constexpr int BITS_PER_PIXEL = 32;
const ColorRGB BLACK{0.0f, 0.0f, 0.0f};
const ColorRGB WHITE{1.0f, 1.0f, 1.0f};    // the readout
constexpr double FPS_RENEW_MS = 500.0;     // the readout changes at most this often
constexpr double FPS_MARGIN_LINES = 0.25;  // the readout's distance from the corner, in credits sizes
constexpr double KEY_LIST_SIZE = 0.75;     // the key list's font size, in credits sizes
constexpr int DEFAULT_REFRESH_RATE = 60;   // frames per second when the display does not say
constexpr double MAX_SLEEP_MS = 10.0;      // messages and signals are looked at least this often

double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Milliseconds on the steady clock.
double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DemoRun::DemoRun(const DemoOptions& options_) : options(options_), clock(tickCount) {}

DemoRun::~DemoRun() {
    // A run that was left half way still tears down in order.
    if (isOpen()) shutDown();
}

bool DemoRun::isOpen() const { return viewport != nullptr || show.isOpen() || music.song != nullptr; }

bool DemoRun::startUp() {
    // Hide the cursor; music as chosen.
    hideCursor();
    clearQuitMessage();
    musicOn = options.music;

    // Sound system and music module.
    music.start(musicOn);
    if (stopSignalled()) return false;

    // Screen of the chosen size, black while the rest starts. SDL's X11
    // driver probes the display with a connection it closes at once; an X
    // server without other clients (a bare kiosk session, Xvfb) then resets
    // and refuses SDL's real connection. A connection of our own, kept open,
    // prevents that.
    const PictureSize size = options.size;
    windowSystemAvailable();
    viewport = std::make_unique<ORV_viewportSDL>();
    viewport->configure(size.width, size.height, VIEW_SCALE, BITS_PER_PIXEL, !options.windowed);
    viewport->windowScale = options.windowScale;
    if (size.width <= 0 || size.height <= 0 || !viewport->open()) {
        const std::string text = "Couldn't open the screen at " + sizeText(size) + " (" + SDL_GetError() + ")";
        showFatalMessage(text.c_str(), "Error");
        if (!stopSignalled()) exitStatus = 1;
        return false;
    }
    // Starting the video system shows the cursor again.
    hideCursor();
    viewport->lock();
    viewport->clear(BLACK);
    viewport->unlock();
    viewport->flip();
    if (stopSignalled()) return false;

    // The show on the screen: fonts, scenes, credits.
    if (!show.open(options, viewport.get())) {
        if (exitStatus == 0 && !stopSignalled()) exitStatus = 1;
        return false;
    }

    // The frame rate the loop holds to.
    pacer.setLimit(frameLimit());

    for (const std::string& text : startNotices) notices.add(text, steadyMs());

    // The music starts with the clock (at the same place with --start); it
    // follows the clock's pause and jumps.
    if (musicOn) music.play(options.startMs);
    showDone = false;
    showClock.music = &music;
    showClock.start(clock(), options.startMs);
    return true;
}

void DemoRun::drawFrame() {
    const auto begin = std::chrono::steady_clock::now();
    elapsedMs = showClock.elapsed(clock());
    if (show.drawFrame(elapsedMs)) showDone = true;
    if (musicOn) music.followFade(elapsedMs);
    drawNotices();
    if (options.fpsCounter || showKeyList) {
        viewport->lock();
        if (options.fpsCounter) drawFpsCounter();
        if (showKeyList) drawKeys();
        viewport->unlock();
    }
    viewport->flip();
    ++shown;
    times.add(msSince(begin), steadyMs(), sceneWindowAt(elapsedMs) >= 0, showClock.paused());
}

double DemoRun::frameLimit() const {
    if (options.maxFps != FPS_OF_DISPLAY) return options.maxFps;
    if (viewport != nullptr && viewport->flipWaitsForRefresh()) return 0.0;
    const int rate = displayRefreshRate();
    return rate > 0 ? rate : DEFAULT_REFRESH_RATE;
}

void DemoRun::drawNotices() {
    const double now = steadyMs();
    for (KeptMessage& m : takeKeptMessages()) {
        notices.add(m.text, now);
        reported.push_back(std::move(m));
    }
    if (notices.empty()) return;
    const std::vector<NoticeBoard::Shown> shownNow = notices.shown(now);
    const ShowFonts& fonts = show.fonts();
    viewport->lock();
    ::drawNotices(*viewport, fonts.creditsFont, fonts.creditsSize, shownNow);
    viewport->unlock();
}

void DemoRun::drawFpsCounter() {
    // Nothing to show before the first frame has been timed.
    if (times.count() == 0) return;
    if (fpsText.empty() || msSince(fpsRenewed) >= FPS_RENEW_MS) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f fps", times.recentFramesPerSecond());
        fpsText = text;
        fpsRenewed = std::chrono::steady_clock::now();
    }
    const ShowFonts& fonts = show.fonts();
    const int margin = static_cast<int>(fonts.creditsSize * FPS_MARGIN_LINES);
    viewport->drawText(margin, margin, fonts.creditsFont, fpsText.c_str(), WHITE, 1.0f);
}

void DemoRun::drawKeys() {
    const ShowFonts& fonts = show.fonts();
    if (keyListFont < 0 && keyListSize == 0) {
        keyListSize = std::max(1, static_cast<int>(fonts.creditsSize * KEY_LIST_SIZE));
        keyListFont = viewport->createFont(dataFile(SHOW_FONT_FILE).c_str(), keyListSize, 0, 0, 0);
    }
    // Without a font of its own the list takes the credits'.
    if (keyListFont >= 0)
        drawKeyList(*viewport, keyListFont, keyListSize);
    else
        drawKeyList(*viewport, fonts.creditsFont, fonts.creditsSize);
}

bool DemoRun::stopSignalled() {
    const int signal = StopSignals::received();
    if (signal == 0) return false;
    exitStatus = SIGNAL_EXIT_BASE + signal;
    return true;
}

void DemoRun::viewerKeys() {
    KeyTables& keys = viewport->keys;
    // The sound and the key list leave the clock alone.
    while (keys.takePress(KEY_M)) music.toggleMute();
    while (keys.takePress(KEY_PLUS)) music.changeLevel(1);
    while (keys.takePress(KEY_MINUS)) music.changeLevel(-1);
    while (keys.takePress(KEY_H) || keys.takePress(KEY_QUESTION)) showKeyList = !showKeyList;
    // The clock is read only when a press waits.
    const bool pressed = keys.keyPressCount[KEY_SPACE] > 0 || keys.keyPressCount[KEY_PAGE_DOWN] > 0 ||
                         keys.keyPressCount[KEY_PAGE_UP] > 0 || keys.keyPressCount[KEY_HOME] > 0;
    if (!pressed) return;
    const uint32_t now = clock();
    while (keys.takePress(KEY_SPACE)) showClock.togglePause(now);
    while (keys.takePress(KEY_PAGE_DOWN)) showClock.jumpBy(now, ShowClock::JUMP_MS);
    while (keys.takePress(KEY_PAGE_UP)) showClock.jumpBy(now, -ShowClock::JUMP_MS);
    while (keys.takePress(KEY_HOME)) showClock.jumpTo(now, 0);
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
        if (!showDone) continue;
        if (!options.loop) return;
        // The loop: the show starts again, the music with it.
        showClock.restart(clock());
        showDone = false;
    }
}

void DemoRun::shutDown() {
    if (musicOn) music.stop();
    if (viewport != nullptr) viewport->close();
    // The show (credits, scenes in reverse order) while the window still
    // exists for the scenes' textures; then the window.
    show.close();
    viewport.reset();
}

int DemoRun::run() {
    stopSignals.catchSignals();
    // Nothing the show meets waits for a click: a problem becomes a notice
    // over the picture (a box over a full-screen show could not even be
    // reached, its keyboard and pointer being the show's). Only a problem
    // that ends the program still has its box.
    const MessageDelivery callers = messageDelivery();
    setMessageDelivery(MessageDelivery::Notice);
    const bool started = startUp();
    if (started) frameLoop();
    shutDown();
    // Left over (on standard error already): the next run starts clean.
    takeKeptMessages();
    setMessageDelivery(callers);
    stopSignals.release();
    if (started) std::fprintf(stderr, "orvanel2: %s\n", times.summary().c_str());
    return exitStatus;
}

int runDemo(const DemoOptions& options, const std::string& startNotice) {
    DemoRun run(options);
    if (!startNotice.empty()) run.addNotice(startNotice);
    return run.run();
}
