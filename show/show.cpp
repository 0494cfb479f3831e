// Show: the scenes, the credits and the script built on a screen, frames
// drawn at any show time, and the music rendered offline.
#include "show/show.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "core/datafolder.h"
#include "core/fileerror.h"
#include "display/credits.h"
#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "platform/stopsignals.h"
#include "show/keyboard_control.h"
#include "show/music.h"
#include "tracer/renderpool.h"
#include "tracer/scene.h"

namespace {

constexpr int BITS_PER_PIXEL = 32;
constexpr double BASE_HEIGHT = 240.0;  // the font sizes are given for 240 lines
constexpr double TEXT_POINTS = 18.0;
constexpr double CREDITS_POINTS = 12.0;
constexpr double TITLE_POINTS = 35.0;
const ColorRGB BLACK{0.0f, 0.0f, 0.0f};
const ColorRGB WHITE{1.0f, 1.0f, 1.0f};      // the credits
constexpr const char* SONG_FILE = "9.zdf";   // in the data folder
constexpr double CREDITS_LINE_FACTOR = 1.2;  // credits line height in credits sizes
constexpr float CREDITS_LINES_PER_SECOND = 2.1f;
constexpr int SCENE_BLOCK_SIZE = 4;
constexpr int STEREO = 2;

// Sets an environment variable for a while and puts back what was there.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name_, const char* value) : name(name_) {
        const char* old = std::getenv(name);
        hadValue = old != nullptr;
        if (hadValue) saved = old;
        setenv(name, value, 1);
    }
    ~EnvironmentOverride() {
        if (hadValue)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name;
    std::string saved;
    bool hadValue = false;
};

bool stopSignalled() { return StopSignals::received() != 0; }

}  // namespace

Show::Show() {}

Show::~Show() { close(); }

bool Show::openOwnScreen(PictureSize size) {
    // SDL's dummy video driver: a picture in memory, no window.
    EnvironmentOverride video("SDL_VIDEODRIVER", "dummy");
    ownScreen = std::make_unique<ORV_viewportSDL>();
    ownScreen->configure(size.width, size.height, VIEW_SCALE, BITS_PER_PIXEL, false);
    if (size.width <= 0 || size.height <= 0 || !ownScreen->open()) {
        const std::string text = "Couldn't open the screen at " + sizeText(size) + " (" + SDL_GetError() + ")";
        showFatalMessage(text.c_str(), "Error");
        ownScreen.reset();
        return false;
    }
    return true;
}

bool Show::open(const DemoOptions& runOptions, ORV_viewportSDL* given) {
    close();
    options = runOptions;
    // Messages shown once are shown once per start-up.
    forgetShownMessages();
    if (given == nullptr) {
        if (!openOwnScreen(options.size)) return false;
        given = ownScreen.get();
    }
    screen = given;

    // The tracing threads, started once for every frame of the run, and the
    // renderer that draws the scenes onto the screen.
    pool = std::make_unique<RenderPool>(options.threads > 0 ? options.threads : onlineProcessors());
    renderer = std::make_unique<ORV_blockRenderer>(pool.get());
    renderer->configure(options.size.width, options.size.height, VIEW_SCALE, horizontalViewSpan(options.size));
    passes = std::make_unique<PicturePasses>(pool.get());
    // The live window scales its picture onto a larger display on the same threads.
    screen->pool = pool.get();
    if (!build()) {
        close();
        return false;
    }
    return true;
}

bool Show::build() {
    // Three sizes of the font, following the screen's height; any failure
    // ends the start-up before the first frame.
    const double scale = options.size.height / BASE_HEIGHT;
    showFonts.textSize = static_cast<int>(scale * TEXT_POINTS);
    showFonts.creditsSize = static_cast<int>(scale * CREDITS_POINTS);
    showFonts.titleSize = static_cast<int>(scale * TITLE_POINTS);
    const int sizes[3] = {showFonts.textSize, showFonts.creditsSize, showFonts.titleSize};
    int* slots[3] = {&showFonts.textFont, &showFonts.creditsFont, &showFonts.titleFont};
    // A font that loads with glyphs left out is reported once and used.
    const std::string fontPath = dataFile(SHOW_FONT_FILE);
    for (int i = 0; i < 3; ++i) {
        *slots[i] = screen->createFont(fontPath.c_str(), sizes[i], 0, 0, 0);
        if (*slots[i] == -1) {
            const std::string text =
                fileMessage("Couldn't create font", ROLE_FONT, fontPath.c_str(), screen->fontError);
            showFatalMessage(text.c_str(), "Error");
            return false;
        }
        if (screen->fontError.failed()) {
            const std::string text = fileMessage("Error loading font", ROLE_FONT, fontPath.c_str(), screen->fontError);
            showMessageOnce(text.c_str(), "Error", MessageIcon::Error);
        }
    }

    // The scenes in show order, their textures registered with the screen,
    // each under the viewer's keys (the scenes that allow them call the
    // control).
    keyboard = std::make_unique<ORV_keyboardControl>(screen->keys);
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
        scenes[i] = makeShowScene(i);
        ORV_scene& scene = *scenes[i];
        scene.setViewport(screen);
        scene.blockSize = SCENE_BLOCK_SIZE;
        scene.flaresEnabled = true;
        scene.setControl(keyboard.get());
    }

    // The credits.
    credits = std::make_unique<creditScroller>();
    credits->font = showFonts.creditsFont;
    credits->lineHeight = static_cast<int>(showFonts.creditsSize * CREDITS_LINE_FACTOR);
    credits->color = WHITE;
    credits->build();
    credits->linesPerSecond = CREDITS_LINES_PER_SECOND;

    // Building loads the images and paths: the slow part of the start-up.
    // A stop signal meanwhile ends the start-up without building the rest.
    // What a scene could not load is shown once per start-up for each text
    // (several scenes share files), and the show goes on without it.
    for (std::unique_ptr<ORV_scene>& scene : scenes) {
        if (stopSignalled()) return false;
        scene->build();
        for (const SceneProblem& problem : scene->problems())
            showMessageOnce(problem.text.c_str(), "Error", MessageIcon::Error);
    }
    if (stopSignalled()) return false;

    // What the script draws with, for every frame from now on.
    script.viewport = screen;
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i) script.scenes[i] = scenes[i].get();
    script.credits = credits.get();
    script.textFont = showFonts.textFont;
    script.textSize = showFonts.textSize;
    script.titleFont = showFonts.titleFont;
    script.titleSize = showFonts.titleSize;
    return true;
}

bool Show::drawFrame(int ms, bool everyPixel) {
    screen->lock();
    // What the screen draws waits in passes until the walk or the frame's end
    // (each part of the picture takes them in order, on the tracing threads).
    const Picture frame = screen->picture();
    screen->passes = passes.get();
    screen->clear(BLACK);
    counts = FrameCounts();
    script.frame = {renderer.get(), frame, everyPixel, options.supersample, &counts, measured, passes.get()};
    const bool over = applyShowScript(script, ms);
    passes->run(frame);
    screen->passes = nullptr;
    screen->unlock();
    return over;
}

Picture Show::picture() { return screen != nullptr ? screen->picture() : Picture(); }

int Show::threads() const { return pool != nullptr ? pool->threads() : 0; }

double Show::callerJobSeconds() const { return pool != nullptr ? pool->callerJobSeconds() : 0.0; }

bool Show::startMusic(int startMs, std::string& error) {
    music = std::make_unique<OfflineMusic>();
    const std::string path = dataFile(SONG_FILE);
    if (music->open(path.c_str(), startMs, error)) return true;
    music.reset();
    return false;
}

void Show::takeMusic(int16_t* stereo, int frames) {
    if (music != nullptr) {
        music->render(stereo, frames);
        return;
    }
    std::fill(stereo, stereo + STEREO * static_cast<size_t>(frames), int16_t{0});
}

void Show::skipMusic(int64_t frames) {
    int16_t dropped[STEREO * OfflineMusic::BLOCK_FRAMES];
    for (int64_t left = frames; left > 0; left -= OfflineMusic::BLOCK_FRAMES)
        takeMusic(dropped, static_cast<int>(std::min<int64_t>(left, OfflineMusic::BLOCK_FRAMES)));
}

void Show::close() {
    music.reset();
    // The credits, then the scenes in reverse order of construction; the
    // screen still exists for the scenes' textures.
    credits.reset();
    for (int i = SHOW_SCENE_COUNT - 1; i >= 0; --i) scenes[i].reset();
    keyboard.reset();
    script = ShowScript();
    if (screen != nullptr) {
        for (int* slot : {&showFonts.textFont, &showFonts.creditsFont, &showFonts.titleFont})
            if (*slot >= 0) screen->deleteFont(*slot);
    }
    showFonts = ShowFonts();
    if (screen != nullptr) screen->pool = nullptr;
    passes.reset();
    renderer.reset();
    pool.reset();
    if (ownScreen != nullptr) ownScreen->close();
    ownScreen.reset();
    screen = nullptr;
}
