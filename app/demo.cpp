#include "app/demo.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "app/pngwriter.h"
#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "platform/messages.h"

namespace {

constexpr float VIEW_SCALE = 0.8f;  // vertical extent of the view plane
constexpr int BITS_PER_PIXEL = 32;
constexpr double BASE_HEIGHT = 240.0;  // the font sizes are given for 240 lines
constexpr double TEXT_POINTS = 18.0;
constexpr double CREDITS_POINTS = 12.0;
constexpr double TITLE_POINTS = 35.0;
const ColorRGB BLACK{0.0f, 0.0f, 0.0f};

}  // namespace

DemoRun::DemoRun(const DemoOptions& options_) : options(options_), clock(tickCount) {}

DemoRun::~DemoRun() {
    // A run that was left half way still tears down in order.
    if (viewport != nullptr || show != nullptr) shutDown();
}

bool DemoRun::startUp() {
    // 1-2. Hide the cursor; music as chosen.
    hideCursor();
    clearQuitMessage();
    musicOn = options.music;

    // 3. Sound system and music module.
    startSound();

    // 4-5. Screen of the chosen size, black while the rest starts.
    int width = 0, height = 0;
    splitResolution(options.resolution, width, height);
    viewport = std::make_unique<ORV_viewportSDL>();
    viewport->configure(width, height, VIEW_SCALE, BITS_PER_PIXEL, !options.windowed);
    if (width <= 0 || height <= 0 || !viewport->open()) {
        const std::string text = "Couldn't open the screen at " + options.resolution + " (" + SDL_GetError() + ")";
        showMessageBox(text.c_str(), "Error", MessageIcon::Error);
        exitStatus = 1;
        return false;
    }
    // Starting the video system shows the cursor again.
    hideCursor();
    viewport->lock();
    viewport->clear(BLACK);
    viewport->unlock();
    viewport->flip();

    // 6-11. Font sizes follow the screen height; fonts, scenes, credits, music.
    const double scale = height / BASE_HEIGHT;
    textSize = static_cast<int>(scale * TEXT_POINTS);
    creditsSize = static_cast<int>(scale * CREDITS_POINTS);
    titleSize = static_cast<int>(scale * TITLE_POINTS);
    if (!buildShow()) {
        if (exitStatus == 0) exitStatus = 1;
        return false;
    }

    // 12. The clock starts; --start moves it ahead.
    done = false;
    startTick = clock() - static_cast<uint32_t>(options.startMs);
    return true;
}

void DemoRun::drawFrame() {
    viewport->lock();
    viewport->clear(BLACK);
    // No grid sample of an earlier frame or another scene may pass for one of this frame.
    std::memset(viewport->gridStamp, 0,
                sizeof(int) * static_cast<size_t>(viewport->width + 1) * static_cast<size_t>(viewport->height + 1));
    elapsed = static_cast<int>(clock() - startTick);
    applyTimeline(elapsed);
    viewport->unlock();
    viewport->flip();
    ++framesShown;
}

void DemoRun::frameLoop() {
    for (;;) {
        // Messages first; a frame only when none is waiting.
        PlatformMessage message;
        if (peekMessage(message)) {
            if (message == PlatformMessage::Quit) return;
            dispatchMessage(message);
            viewport->pollEvents();
            continue;
        }
        drawFrame();
        if (done) return;
    }
}

void DemoRun::shutDown() {
    stopSound();
    if (viewport != nullptr) viewport->close();
    destroyShow();
    viewport.reset();
}

int DemoRun::run() {
    if (startUp()) frameLoop();
    shutDown();
    return exitStatus;
}

int DemoRun::runScreenshot() {
    // The clock stands still at the asked moment.
    options.startMs = options.screenshotMs;
    clock = [] { return 0u; };
    if (startUp()) {
        drawFrame();
        SDL_Surface* screen = viewport->screen;
        viewport->lock();
        const bool written = writePng(options.screenshotPath.c_str(), static_cast<const uint32_t*>(screen->pixels),
                                      viewport->width, viewport->height, screen->pitch);
        viewport->unlock();
        if (!written) {
            const std::string text = "Couldn't write " + options.screenshotPath;
            showMessageBox(text.c_str(), "Error", MessageIcon::Error);
            exitStatus = 1;
        }
    }
    shutDown();
    return exitStatus;
}

int runDemo(const DemoOptions& options) {
    DemoRun run(options);
    return run.run();
}
