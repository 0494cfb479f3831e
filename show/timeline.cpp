#include "show/timeline.h"

#include <cstring>

#include "display/credits.h"
#include "display/viewport.h"
#include "tracer/scene.h"

namespace {

constexpr float CAPTION_LINE_FACTOR = 1.4f;  // caption line distance in text sizes
constexpr int RAMP_MS = 3000;                // fades and text ramps
constexpr int CREDITS_START = 210000;        // the credits scroll over the last scene from here

constexpr ColorRGB WHITE = {1.0f, 1.0f, 1.0f};
constexpr ColorRGB RED = {1.0f, 0.0f, 0.0f};

constexpr const char* LOGO = "Dravmoor Vurozodidav";
constexpr int LOGO_FIRST_PIECE = 2;  // letters before the red one
constexpr const char* PRESENTS = "presents";
constexpr const char* CAPTION[3] = {"A Realtime", "Raytracing", "Demo"};
constexpr const char* TITLE = "Orvanel II";

// Windows: (a, b] open at the start and closed at the end.
bool within(int t, int a, int b) { return a < t && t <= b; }

// Ramps over RAMP_MS from window start a.
float fadeIn(int t, int a) { return static_cast<float>((t - a) / static_cast<double>(RAMP_MS)); }
float fadeOut(int t, int a) { return static_cast<float>(1.0 - (t - a) / static_cast<double>(RAMP_MS)); }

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
    if (show.scenes[index] != nullptr && show.frame.renderer != nullptr)
        renderFrame(*show.scenes[index], sceneTime, show.frame);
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

    // The intro backdrop, fading in from black.
    const ShowScene& intro = SHOW_SCENES[0];
    if (t < intro.end) render(show, 0, t - intro.start);
    if (t < intro.start + RAMP_MS) vp->fade(fadeIn(t, intro.start));

    // The logo fades in, stays, fades out; "presents" fades in.
    if (within(t, 5000, 8000)) drawLogo(show, fadeIn(t, 5000));
    if (within(t, 8000, 12000)) drawLogo(show, 1.0f);
    if (within(t, 12000, 15000)) {
        drawLogo(show, fadeOut(t, 12000));
        centred(show, text, show.textSize, PRESENTS, fadeIn(t, 12000));
    }
    // "presents" stays and gives way to the caption.
    if (within(t, 15000, 18000)) centred(show, text, show.textSize, PRESENTS, 1.0f);
    if (within(t, 18000, 21000)) {
        centred(show, text, show.textSize, PRESENTS, fadeOut(t, 18000));
        drawCaption(show, fadeIn(t, 18000));
    }
    if (within(t, 21000, 25000)) drawCaption(show, 1.0f);
    // The caption gives way to the title.
    if (within(t, 25000, 28000)) {
        drawCaption(show, fadeOut(t, 25000));
        centred(show, show.titleFont, show.titleSize, TITLE, fadeIn(t, 25000));
    }
    if (within(t, 28000, 32000)) centred(show, show.titleFont, show.titleSize, TITLE, 1.0f);
    if (within(t, 32000, 35000)) centred(show, show.titleFont, show.titleSize, TITLE, fadeOut(t, 32000));
    // The backdrop fades to black.
    if (within(t, intro.end - RAMP_MS, intro.end)) vp->fade(fadeOut(t, intro.end - RAMP_MS));

    // Each scene after the backdrop: its title over black, the scene fading in
    // under the title, the title fading out, and the fade to black (but for
    // the last scene, which the final fade ends).
    for (int i = 1; i < SHOW_SCENE_COUNT; ++i) {
        const ShowScene& s = SHOW_SCENES[i];
        const int titleIn = s.start - RAMP_MS;
        const int titleOut = s.start + RAMP_MS;
        if (within(t, titleIn, s.start)) centred(show, text, show.textSize, s.title, fadeIn(t, titleIn));
        if (within(t, s.start, s.end)) render(show, i, t - s.start);
        if (within(t, s.start, titleOut)) {
            vp->fade(fadeIn(t, s.start));
            centred(show, text, show.textSize, s.title, 1.0f);
        }
        if (within(t, titleOut, titleOut + RAMP_MS)) centred(show, text, show.textSize, s.title, fadeOut(t, titleOut));
        if (s.end < SHOW_END_MS && within(t, s.end - RAMP_MS, s.end)) vp->fade(fadeOut(t, s.end - RAMP_MS));
    }

    // The credits over the last scene.
    if (within(t, CREDITS_START, SHOW_END_MS) && show.credits != nullptr) show.credits->draw(vp, t - CREDITS_START);

    // The final fade (the live music follows it too).
    if (inFinalFade(t)) vp->fade(static_cast<float>(finalFadeLevel(t)));

    // The end; this frame is still shown.
    return showOver(t);
}
