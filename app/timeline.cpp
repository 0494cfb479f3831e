#include "app/timeline.h"

#include <cstring>
#include <string>

#include "app/demo.h"
#include "app/music.h"
#include "app/show.h"
#include "display/credits.h"
#include "display/viewport_sdl.h"
#include "platform/messagebox.h"
#include "raytracer/scene.h"

namespace {

constexpr const char* FONT_PATH = "data/8.zdf";
constexpr float CAPTION_LINE_FACTOR = 1.4f;  // caption line distance in text sizes
constexpr double CREDITS_LINE_FACTOR = 1.2;  // credits line height in credits sizes
constexpr float CREDITS_LINES_PER_SECOND = 2.1f;
constexpr int SCENE_BLOCK_SIZE = 4;
constexpr double RAMP_MS = 3000.0;  // fades and text ramps
constexpr int FINAL_FADE_START = 234000;
constexpr double FINAL_FADE_MS = 6000.0;
constexpr int FULL_VOLUME = 128;

constexpr ColorRGB WHITE = {1.0f, 1.0f, 1.0f};
constexpr ColorRGB RED = {1.0f, 0.0f, 0.0f};

constexpr const char* LOGO = "Dravmoor Vurozodidav";
constexpr int LOGO_FIRST_PIECE = 2;  // letters before the red one
constexpr const char* PRESENTS = "presents";
constexpr const char* CAPTION[3] = {"A Realtime", "Raytracing", "Demo"};
constexpr const char* TITLE = "Orvanel II";

// The five scenes after the backdrop: start of each, its title, and the end of
// its window (the last one runs to the end of the show).
struct SceneSlot {
    int start;
    int end;
    const char* title;
    bool fadesOut;
};
constexpr SceneSlot SCENE_SLOTS[5] = {
    {41000, 78000, "Rarav Ovuvazuzi", true}, {81000, 118000, "Redud Izud", true},
    {121000, 158000, "Executive Toy", true}, {161000, 198000, "Divevaz Odazodi", true},
    {201000, 240000, "Cliche", false},
};

// Windows: (a, b] open at the start and closed at the end.
bool within(int t, int a, int b) { return a < t && t <= b; }

// Ramps over three seconds from window start a.
float fadeIn(int t, int a) { return static_cast<float>((t - a) / RAMP_MS); }
float fadeOut(int t, int a) { return static_cast<float>(1.0 - (t - a) / RAMP_MS); }

void centred(const ShowScript& show, int slot, int size, const char* text, float alpha) {
    show.viewport->drawTextCentered(centerY(show.viewport, size), slot, text, WHITE, alpha);
}

void drawCaption(const ShowScript& show, float alpha) {
    const int y = centerY(show.viewport, show.textSize);
    const int step = lineStep(show.textSize);
    show.viewport->drawTextCentered(y - step, show.textFont, CAPTION[0], WHITE, alpha);
    show.viewport->drawTextCentered(y, show.textFont, CAPTION[1], WHITE, alpha);
    show.viewport->drawTextCentered(y + step, show.textFont, CAPTION[2], WHITE, alpha);
}

void render(const ShowScript& show, int index, int sceneTime) {
    if (show.scenes[index] != nullptr) show.scenes[index]->renderFrame(sceneTime);
}

}  // namespace

int centerY(const ORV_viewportBase* viewport, int size) { return viewport->height / 2 - size / 2; }

int lineStep(int textSize) { return static_cast<int>(textSize * CAPTION_LINE_FACTOR); }

void drawLogo(const ShowScript& show, float alpha) {
    ORV_viewportBase* vp = show.viewport;
    // Three pieces so that the third letter can be red: "Dr", "a", "vmoor Vurozodidav".
    char first[LOGO_FIRST_PIECE + 1] = {};
    std::memcpy(first, LOGO, LOGO_FIRST_PIECE);
    const char third[2] = {LOGO[LOGO_FIRST_PIECE], '\0'};
    const char* rest = LOGO + LOGO_FIRST_PIECE + 1;

    const int x0 = (vp->width - vp->textWidth(show.textFont, LOGO)) / 2;
    const int y = centerY(vp, show.textSize);
    const int x1 = x0 + vp->textWidth(show.textFont, first);
    const int x2 = x1 + vp->textWidth(show.textFont, third);
    vp->drawText(x0, y, show.textFont, first, WHITE, alpha);
    vp->drawText(x1, y, show.textFont, third, RED, alpha);
    vp->drawText(x2, y, show.textFont, rest, WHITE, alpha);
}

bool applyShowScript(const ShowScript& show, int t) {
    ORV_viewportBase* vp = show.viewport;
    const int text = show.textFont;

    // 1-2. The intro backdrop, fading in from black.
    if (t < 38000) render(show, 0, t);
    if (t < 3000) vp->fade(fadeIn(t, 0));

    // 3-5. The logo fades in, stays, fades out; "presents" fades in.
    if (within(t, 5000, 8000)) drawLogo(show, fadeIn(t, 5000));
    if (within(t, 8000, 12000)) drawLogo(show, 1.0f);
    if (within(t, 12000, 15000)) {
        drawLogo(show, fadeOut(t, 12000));
        centred(show, text, show.textSize, PRESENTS, fadeIn(t, 12000));
    }
    // 6-8. "presents" stays and gives way to the caption.
    if (within(t, 15000, 18000)) centred(show, text, show.textSize, PRESENTS, 1.0f);
    if (within(t, 18000, 21000)) {
        centred(show, text, show.textSize, PRESENTS, fadeOut(t, 18000));
        drawCaption(show, fadeIn(t, 18000));
    }
    if (within(t, 21000, 25000)) drawCaption(show, 1.0f);
    // 9-11. The caption gives way to the title.
    if (within(t, 25000, 28000)) {
        drawCaption(show, fadeOut(t, 25000));
        centred(show, show.titleFont, show.titleSize, TITLE, fadeIn(t, 25000));
    }
    if (within(t, 28000, 32000)) centred(show, show.titleFont, show.titleSize, TITLE, 1.0f);
    if (within(t, 32000, 35000)) centred(show, show.titleFont, show.titleSize, TITLE, fadeOut(t, 32000));
    // 12. The backdrop fades to black.
    if (within(t, 35000, 38000)) vp->fade(fadeOut(t, 35000));

    // 13-36. Each scene: its title over black, the scene fading in under the
    // title, the title fading out, and (all but the last) the fade to black.
    for (int i = 0; i < 5; ++i) {
        const SceneSlot& s = SCENE_SLOTS[i];
        if (within(t, s.start - 3000, s.start)) centred(show, text, show.textSize, s.title, fadeIn(t, s.start - 3000));
        if (within(t, s.start, s.end)) render(show, i + 1, t - s.start);
        if (within(t, s.start, s.start + 3000)) {
            vp->fade(fadeIn(t, s.start));
            centred(show, text, show.textSize, s.title, 1.0f);
        }
        if (within(t, s.start + 3000, s.start + 6000))
            centred(show, text, show.textSize, s.title, fadeOut(t, s.start + 3000));
        if (s.fadesOut && within(t, s.end - 3000, s.end)) vp->fade(fadeOut(t, s.end - 3000));
    }

    // 37. The credits over the last scene.
    if (within(t, 210000, SHOW_END_MS) && show.credits != nullptr) show.credits->draw(vp, t - 210000);

    // 38. The final fade, the music with it.
    if (within(t, FINAL_FADE_START, SHOW_END_MS)) {
        const double level = 1.0 - (t - FINAL_FADE_START) / FINAL_FADE_MS;
        vp->fade(static_cast<float>(level));
        if (show.musicOn && show.music != nullptr) show.music->setVolume(static_cast<int>(level * FULL_VOLUME));
    }

    // 39. The end; this frame is still shown.
    return t >= SHOW_END_MS;
}

// --- The run's content hooks ---

void DemoRun::applyTimeline(int elapsed_) {
    ShowScript script;
    script.viewport = viewport.get();
    if (show != nullptr) {
        script.scenes[0] = show->manySpheres.get();
        script.scenes[1] = show->lollypop.get();
        script.scenes[2] = show->refractSphere.get();
        script.scenes[3] = show->exectoy.get();
        script.scenes[4] = show->rainbow.get();
        script.scenes[5] = show->noSpheres.get();
        script.credits = show->credits.get();
        script.music = &show->music;
    }
    script.textFont = textFont;
    script.textSize = textSize;
    script.titleFont = titleFont;
    script.titleSize = titleSize;
    script.musicOn = musicOn;
    if (applyShowScript(script, elapsed_)) done = true;
}

void DemoRun::startSound() {
    // The music's failures end the dialog after the run; the dialog ends after every run anyway.
    if (show == nullptr) show = new DemoShow;
    show->music.start(musicOn);
}

bool DemoRun::buildShow() {
    if (show == nullptr) show = new DemoShow;

    // 6. Three sizes of the font; any failure ends the run before the first frame.
    const int sizes[3] = {textSize, creditsSize, titleSize};
    int* slots[3] = {&textFont, &creditsFont, &titleFont};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = viewport->createFont(FONT_PATH, sizes[i], 0, 0, 0);
        if (*slots[i] == -1) {
            showMessageBox("Couldn't create font", "Error", MessageIcon::Error);
            return false;
        }
    }

    // 7-8. The scenes, each drawing into the viewport.
    show->manySpheres = std::make_unique<sceneManySpheres>();
    show->lollypop = std::make_unique<sceneLollypop>();
    show->refractSphere = std::make_unique<sceneRefractSphere>();
    show->exectoy = std::make_unique<sceneExectoy>();
    show->rainbow = std::make_unique<sceneRainbow>();
    show->noSpheres = std::make_unique<sceneNoSpheres>();
    ORV_scene* scenes[6] = {show->manySpheres.get(), show->lollypop.get(), show->refractSphere.get(),
                            show->exectoy.get(),     show->rainbow.get(),  show->noSpheres.get()};
    for (ORV_scene* scene : scenes) {
        scene->viewport = viewport.get();
        scene->blockSize = SCENE_BLOCK_SIZE;
        scene->flaresEnabled = true;
    }

    // 9. The credits.
    show->credits = std::make_unique<creditScroller>();
    show->credits->font = creditsFont;
    show->credits->lineHeight = static_cast<int>(creditsSize * CREDITS_LINE_FACTOR);
    show->credits->color = WHITE;
    show->credits->build();
    show->credits->linesPerSecond = CREDITS_LINES_PER_SECOND;

    // 10. Building loads the images and paths: the slow part of the start-up.
    for (ORV_scene* scene : scenes) scene->build();

    // 11. The music starts with the clock (at the same place with --start).
    if (musicOn) show->music.play(options.startMs);
    return true;
}

void DemoRun::stopSound() {
    if (show != nullptr && musicOn) show->music.stop();
}

void DemoRun::destroyShow() {
    if (show == nullptr) return;
    // Reverse order of construction; the viewport still exists for the scenes' textures.
    show->credits.reset();
    show->noSpheres.reset();
    show->rainbow.reset();
    show->exectoy.reset();
    show->refractSphere.reset();
    show->lollypop.reset();
    show->manySpheres.reset();
    delete show;
    show = nullptr;
}
