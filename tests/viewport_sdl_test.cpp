#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/viewport_sdl.h"
#include "geometry/material.h"
#include "geometry/primitive.h"
#include "platform/messages.h"
#include "platform/program_icon.h"
#include "platform/windowsystem.h"
#include "surface/texture.h"
#include "tests/support/x_window_probe.h"
#include "tracer/blockfill.h"

namespace {

// An open 32 x 24 viewport on SDL's dummy video driver, locked for drawing.
class OpenViewport : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        clearQuitMessage();
        v.configure(32, 24, 0.8f, 32, false);
        ASSERT_TRUE(v.open()) << SDL_GetError();
        ASSERT_TRUE(v.isOpen);
        v.lock();
    }
    void TearDown() override {
        if (v.isOpen) v.unlock();
        v.close();
        clearQuitMessage();
    }

    uint32_t at(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(v.screen->pixels) +
                                                 y * v.screen->pitch)[x];
    }
    void fill(uint32_t value) {
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) v.putPixelValue(x, y, value);
    }
    // Pixels of the screen that differ from value.
    int countNot(uint32_t value) const {
        int n = 0;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) n += at(x, y) != value;
        return n;
    }

    static void pushKey(SDLKey key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }

    ORV_viewportSDL v;
};

}  // namespace

TEST_F(OpenViewport, OpensA32BitSurfaceOfTheConfiguredSize) {
    EXPECT_EQ(v.screen->w, 32);
    EXPECT_EQ(v.screen->h, 24);
    EXPECT_EQ(v.screen->format->BitsPerPixel, 32);
    EXPECT_EQ(v.screen->format->Rmask, 0x00FF0000u);
    EXPECT_EQ(v.screen->format->Bmask, 0x000000FFu);
    EXPECT_EQ(v.blendMode, 0);
    for (CFreetypeFont* f : v.fonts) EXPECT_EQ(f, nullptr);
}

TEST_F(OpenViewport, ClearAndPixelOutputPackColours) {
    v.clear({0.5f, 1.0f, 0.0f});
    EXPECT_EQ(countNot(0x0080FF00u), 0);
    v.putPixel(3, 4, {1.2f, 0.5f, 0.0f});
    EXPECT_EQ(at(3, 4), 0x00FF8000u);
    v.putPixelRGB(31, 23, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(at(31, 23), 0x000000FFu);
}

TEST_F(OpenViewport, FadeScalesEveryChannelInFixedPoint) {
    struct Case {
        float factor;
        uint32_t before, after;
    };
    const Case cases[] = {
        {0.5f, 0x00C8C8C8u, 0x00636363u},  // 200 -> (200 * 32767) >> 16 = 99
        {1.0f, 0x00FFFFFFu, 0x00FEFEFEu},  // factor 1 lowers every non-zero channel by one step
        {1.0f, 0x00010001u, 0x00000000u},  {0.0f, 0x00FFFFFFu, 0x00000000u},
        {0.25f, 0xFF804020u, 0x001F0F07u},  // f = 16383; the top byte becomes 0
    };
    for (const Case& c : cases) {
        fill(c.before);
        v.fade(c.factor);
        EXPECT_EQ(countNot(c.after), 0) << c.factor << " on " << std::hex << c.before;
    }
}

TEST_F(OpenViewport, GradientBlockSteppsByOneOverN) {
    fill(0x00123456u);
    const ColorRGB black{0.0f, 0.0f, 0.0f}, white{1.0f, 1.0f, 1.0f};
    fillGradientBlock(v.picture(), 4, 8, 5, black, white, white, black);
    const uint32_t expected[4] = {0x00000000u, 0x00333333u, 0x00666666u, 0x00999999u};  // 0, 51, 102, 153
    for (int y = 8; y < 12; ++y)
        for (int x = 4; x < 8; ++x) EXPECT_EQ(at(x, y), expected[x - 4]) << x << "," << y;
    // The last column and row belong to the neighbouring blocks.
    EXPECT_EQ(countNot(0x00123456u), 16);
    for (int y = 8; y <= 12; ++y) EXPECT_EQ(at(8, y), 0x00123456u);
    for (int x = 4; x <= 8; ++x) EXPECT_EQ(at(x, 12), 0x00123456u);

    // Vertically: the same steps down a column.
    const ColorRGB red{1.0f, 0.0f, 0.0f};
    fillGradientBlock(v.picture(), 0, 0, 5, black, black, red, red);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(at(2, y), expected[y] & 0x00FF0000u) << y;
}

TEST_F(OpenViewport, GradientRectStepsByOneOverItsSides) {
    fill(0x00010101u);
    const ColorRGB black{0.0f, 0.0f, 0.0f}, white{1.0f, 1.0f, 1.0f};
    fillGradientRect(v.picture(), 2, 1, 5, 3, black, white, white, black);
    // 4 x 2 pixels: 0, 51, 102, 153 along both rows.
    const uint32_t expected[4] = {0x00000000u, 0x00333333u, 0x00666666u, 0x00999999u};
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 6; ++x) EXPECT_EQ(at(x, y), expected[x - 2]) << x << "," << y;
    EXPECT_EQ(countNot(0x00010101u), 8);
    // Down the side of a 2-wide, 4-high rect: steps of 1/4.
    const ColorRGB blue{0.0f, 0.0f, 1.0f};
    fillGradientRect(v.picture(), 10, 10, 2, 4, black, black, blue, blue);
    EXPECT_EQ(at(10, 10), 0u);
    EXPECT_EQ(at(10, 11), 0x00000040u);  // 63.75 rounds to 64
    EXPECT_EQ(at(10, 12), 0x00000080u);  // 127.5 rounds to 128
    EXPECT_EQ(at(10, 13), 0x00010101u);  // the last row is the neighbour's
    EXPECT_EQ(at(11, 10), 0x00010101u);
}

TEST_F(OpenViewport, SampleViewWritesOneWhiteDot) {
    fill(0u);
    PixelSample s{};
    s.surfaceColor = {1.0f, 0.0f, 0.0f};
    s.light = {1.0f, 1.0f, 1.0f};
    drawSampleBlock(v.picture(), 8, 4, 5, s, s, s, s, true);
    EXPECT_EQ(at(8, 4), 0x00FFFFFFu);
    EXPECT_EQ(countNot(0u), 1);
}

TEST_F(OpenViewport, PlainSampleBlockFillsSurfaceTimesLightPlusHighlight) {
    fill(0u);
    PixelSample a{}, b{};
    a.surfaceColor = {0.4f, 0.2f, 1.0f};
    a.light = {1.0f, 0.4f, 0.2f};
    a.highlight = {0.0f, 0.0f, 0.0f};
    b = a;
    b.highlight = {1.0f, 0.0f, 0.0f};
    drawSampleBlock(v.picture(), 0, 0, 3, a, b, b, a, false);
    // n = 3: 2 x 2 pixels; the left column is a's colour (0.4, 0.08, 0.2).
    EXPECT_EQ(at(0, 0), 0x00661433u);
    EXPECT_EQ(at(0, 1), 0x00661433u);
    // One third of the way to b's red 1.4: 0.7333 gives 187.
    EXPECT_EQ(at(1, 0), 0x00BB1433u);
    EXPECT_EQ(at(1, 1), 0x00BB1433u);
    EXPECT_EQ(countNot(0u), 4);
}

namespace {

// A w x h image whose texel (i, j) holds red i * 10 + j (blue channel j).
void makeImage(ORV_textureBitmap& image, int w, int h) {
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            texels[j * w + i] = static_cast<uint32_t>(i * 10 + j) | (static_cast<uint32_t>(j) << 16);
    image.createFromPixels(w, h, texels.data());
}

}  // namespace

TEST_F(OpenViewport, AdditiveImageKeepsWhiteAndReplaceWritesBlack) {
    const uint32_t black[4] = {0, 0, 0, 0};
    ORV_textureBitmap image;
    ASSERT_TRUE(image.createFromPixels(2, 2, black));
    const ColorRGB tint{1.0f, 1.0f, 1.0f};
    fill(0x00FFFFFFu);
    v.setBlendMode(1);
    EXPECT_EQ(v.blendMode, 1);
    v.drawImage(0, 0, 32, 24, &image, &tint);
    EXPECT_EQ(countNot(0x00FFFFFFu), 0);
    v.setBlendMode(0);
    v.drawImage(0, 0, 32, 24, &image, &tint);
    EXPECT_EQ(countNot(0u), 0);
}

TEST_F(OpenViewport, AdditiveImageAddsTintedTexelsAndSaturates) {
    const uint32_t grey[1] = {0x00804020u};  // R 0x20, G 0x40, B 0x80 in memory order
    ORV_textureBitmap image;
    ASSERT_TRUE(image.createFromPixels(1, 1, grey));
    const ColorRGB tint{2.0f, 1.0f, 0.5f};
    fill(0x00F01010u);
    v.setBlendMode(1);
    v.drawImage(5, 6, 3, 2, &image, &tint);
    // red 0xF0 + 0x40 saturates, green 0x10 + 0x40, blue 0x10 + 0x40.
    EXPECT_EQ(at(5, 6), 0x00FF5050u);
    EXPECT_EQ(at(7, 7), 0x00FF5050u);
    EXPECT_EQ(countNot(0x00F01010u), 6);
}

TEST_F(OpenViewport, ClippedImageShowsTheSameTexelsAsUnclipped) {
    ORV_textureBitmap image;
    makeImage(image, 7, 5);
    const ColorRGB tint{1.0f, 1.0f, 1.0f};
    // Reference: the whole 13 x 9 blit on screen at (10, 8).
    fill(0u);
    v.drawImage(10, 8, 13, 9, &image, &tint);
    std::vector<uint32_t> reference;
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 13; ++i) reference.push_back(at(10 + i, 8 + j));
    // Scaling: 7 texels over 13 pixels, du = 7 * 65535 / 13.
    EXPECT_EQ(reference[0], 0u);
    EXPECT_EQ(reference[12] >> 16, 60u);  // last column shows texel 6

    // The same blit hanging over every edge in turn.
    const int origins[][2] = {{-6, -4}, {25, 20}, {-3, 18}, {26, -2}};
    for (const auto& o : origins) {
        fill(0x00ABCDEFu);
        v.drawImage(o[0], o[1], 13, 9, &image, &tint);
        int drawn = 0;
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 13; ++i) {
                const int x = o[0] + i, y = o[1] + j;
                if (x < 0 || x >= 32 || y < 0 || y >= 24) continue;
                EXPECT_EQ(at(x, y), reference[j * 13 + i]) << o[0] << "," << o[1] << " texel " << i << "," << j;
                ++drawn;
            }
        EXPECT_EQ(countNot(0x00ABCDEFu), drawn - 0) << o[0] << "," << o[1];
    }
    // Entirely off screen: nothing happens.
    fill(0x00ABCDEFu);
    v.drawImage(-20, 3, 13, 9, &image, &tint);
    v.drawImage(3, 24, 13, 9, &image, &tint);
    EXPECT_EQ(countNot(0x00ABCDEFu), 0);
}

TEST_F(OpenViewport, TextureRegistrationKeepsNothing) {
    EXPECT_TRUE(v.registerTexture(nullptr));
    ORV_textureBitmap t;
    EXPECT_TRUE(v.registerTexture(&t));
    v.unregisterTexture(&t);
    v.unregisterTexture(nullptr);
}

TEST_F(OpenViewport, KeyEventsFillTheKeyTablesByVirtualKeyCode) {
    struct Case {
        SDLKey key;
        int index;    // virtual-key code
        bool counts;  // a press increments keyPressCount
        bool held;    // keyDown follows the key
    };
    const Case cases[] = {
        {SDLK_UP, 38, false, true},
        {SDLK_DOWN, 40, false, true},
        {SDLK_RIGHT, 39, false, true},
        {SDLK_LEFT, 37, false, true},
        {SDLK_a, 'Q', true, true},
        {SDLK_q, 'A', true, true},
        {SDLK_z, 'W', true, true},
        {SDLK_w, 'Z', true, true},
        {SDLK_p, 'P', true, true},
        {SDLK_F1, 112, true, false},
        // The run's own keys: Space, Page Up, Page Down, Home, the sound's
        // M, + (also '=' and the keypad's) and - (also the keypad's), the key
        // list's H and ? (and the '/' key it shares).
        {SDLK_SPACE, 32, true, true},
        {SDLK_PAGEUP, 33, true, true},
        {SDLK_PAGEDOWN, 34, true, true},
        {SDLK_HOME, 36, true, true},
        {SDLK_m, 'M', true, true},
        {SDLK_PLUS, 187, true, true},
        {SDLK_EQUALS, 187, true, true},
        {SDLK_KP_PLUS, 187, true, true},
        {SDLK_MINUS, 189, true, true},
        {SDLK_KP_MINUS, 189, true, true},
        {SDLK_h, 'H', true, true},
        {SDLK_QUESTION, 191, true, true},
        {SDLK_SLASH, 191, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        v.keys = KeyTables();  // several keys share a code: each case counts its own press
        pushKey(c.key, true);
        v.pollEvents();
        EXPECT_EQ(v.keys.keyDown[c.index], c.held ? 1 : 0) << c.index;
        EXPECT_EQ(v.keys.keyPressCount[c.index], c.counts ? 1 : 0) << c.index;
        pushKey(c.key, false);
        v.pollEvents();
        EXPECT_EQ(v.keys.keyDown[c.index], 0) << c.index;
        EXPECT_EQ(v.keys.keyPressCount[c.index], c.counts ? 1 : 0) << c.index;
    }
    // Keys outside the table and window events change nothing.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pushKey(SDLK_1, true);
    pushKey(SDLK_TAB, true);
    v.pollEvents();
    EXPECT_EQ(v.keys.keyDown['1'], 0);
    EXPECT_EQ(v.keys.keyDown[SDLK_TAB], 0);
    PlatformMessage m;
    EXPECT_FALSE(peekMessage(m));
}

TEST_F(OpenViewport, EscapeReleasePostsQuitAndLeavesLaterEventsQueued) {
    PlatformMessage m;
    pushKey(SDLK_ESCAPE, true);
    v.pollEvents();
    EXPECT_FALSE(peekMessage(m)) << "pressing Escape does nothing";

    pushKey(SDLK_ESCAPE, false);
    pushKey(SDLK_b, true);
    v.pollEvents();
    EXPECT_EQ(v.keys.keyDown['B'], 0);
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m, PlatformMessage::Quit);
    // The key press behind it is still waiting.
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m, PlatformMessage::WindowEvent);
    v.pollEvents();
    EXPECT_EQ(v.keys.keyDown['B'], 1);
    EXPECT_FALSE(peekMessage(m));
}

TEST(ViewportSDL, CloseIsSafeWhenNotOpenAndOpenReportsFailure) {
    ORV_viewportSDL v;
    v.close();
    EXPECT_FALSE(v.isOpen);
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    v.configure(32, 24, 0.8f, 32, false);
    EXPECT_FALSE(v.open());
    EXPECT_FALSE(v.isOpen);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(ViewportSDL, ScaledWindowShowsThePictureWithRepeatedPixels) {
    // The picture stays 32 x 24 (everything draws there); the window is
    // three times larger and shows it on flip.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ORV_viewportSDL v;
    v.configure(32, 24, 0.8f, 32, false);
    v.windowScale = 3;
    ASSERT_TRUE(v.open()) << SDL_GetError();
    ASSERT_TRUE(v.scaled());
    EXPECT_EQ(v.screen->w, 32);
    EXPECT_EQ(v.screen->h, 24);
    EXPECT_EQ(v.display->w, 96);
    EXPECT_EQ(v.display->h, 72);
    v.lock();
    v.clear({0.0f, 0.0f, 0.0f});
    v.putPixelValue(5, 7, 0x00FF8000u);
    v.unlock();
    v.flip();
    const uint32_t* shown = static_cast<const uint32_t*>(v.display->pixels);
    const int stride = v.display->pitch / 4;
    int lit = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool inPixel = x / 3 == 5 && y / 3 == 7;
            EXPECT_EQ(shown[y * stride + x], inPixel ? 0x00FF8000u : 0u) << x << "," << y;
            lit += inPixel;
        }
    EXPECT_EQ(lit, 9);
    v.close();
    EXPECT_EQ(v.screen, nullptr);
    EXPECT_EQ(v.display, nullptr);
}

TEST(ViewportSDL, FullScreenWithoutAKnownDesktopSizeOpensThePicturesOwnMode) {
    // SDL's dummy driver reports no desktop size: no scaling, as before.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ORV_viewportSDL v;
    v.configure(32, 24, 0.8f, 32, true);
    v.windowScale = 3;  // for windows only
    ASSERT_TRUE(v.open()) << SDL_GetError();
    EXPECT_FALSE(v.scaled());
    EXPECT_EQ(v.display, v.screen);
    EXPECT_EQ(v.screen->w, 32);
    EXPECT_EQ(v.screen->h, 24);
    v.close();
}

TEST(ViewportSDL, WindowOnXCarriesTheProgramsClassAndIcon) {
    // SDL's X11 driver for this test alone; the others run on the dummy one.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = chosen != nullptr ? chosen : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const bool x11 = windowSystemAvailable();
    if (x11) {
        // A class left in the environment by someone else does not win.
        setenv("SDL_VIDEO_X11_WMCLASS", "SomeoneElse", 1);
        ORV_viewportSDL v;
        v.configure(64, 48, 0.8f, 32, false);
        const bool opened = v.open();
        EXPECT_TRUE(opened) << SDL_GetError();
        const testsupport::XWindowLook look =
            opened ? testsupport::xServerWindowTitled("Orvanel II") : testsupport::XWindowLook{};
        v.close();
        EXPECT_TRUE(look.shown);
        // Both halves of WM_CLASS, as the options dialog has them.
        EXPECT_EQ(look.instance, PROGRAM_WINDOW_CLASS);
        EXPECT_EQ(look.className, PROGRAM_WINDOW_CLASS);
        // SDL 1.2 gives the icon as a pixmap with its mask in WM_HINTS.
        EXPECT_TRUE(look.iconPixmap);
        EXPECT_TRUE(look.iconMask);
    }
    if (chosen != nullptr)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!x11) GTEST_SKIP() << "no X display (run under xvfb-run)";
}

namespace {

// Four texels in a row: red 0, 80, 160, 240 (blue 7 to tell them from black).
void makeRamp(ORV_textureBitmap& t) {
    const uint32_t texels[4] = {0x00070000u, 0x00070050u, 0x000700A0u, 0x000700F0u};
    t.createFromPixels(4, 1, texels);
}

PixelSample texturedSample(ORV_primitiveBase* primitive, ORV_material* material, float u) {
    PixelSample s{};
    s.surfaceColor = {0.0f, 1.0f, 0.0f};  // not used on the textured path
    s.light = {1.0f, 1.0f, 1.0f};
    s.uv[0] = u;
    s.uv[1] = 0.0f;
    s.primitive = primitive;
    s.material = material;
    return s;
}

}  // namespace

TEST_F(OpenViewport, TexturedSampleBlockResamplesTheTexturePerPixel) {
    ORV_textureBitmap ramp;
    makeRamp(ramp);
    ORV_material material;
    material.setTexture(&ramp, 1.0f, 1.0f, 0.0f, 0.0f);
    ORV_primitiveBase primitive;
    const PixelSample a = texturedSample(&primitive, &material, 0.0f);
    const PixelSample b = texturedSample(&primitive, &material, 1.0f);
    fill(0x00FFFFFFu);
    drawSampleBlock(v.picture(), 4, 4, 5, a, b, b, a, false);
    // u = 0, 0.2, 0.4, 0.6 -> 3u = 0, 0.6, 1.2, 1.8 -> texels 0, 1, 1, 2.
    const uint32_t expected[4] = {0x00000007u, 0x00500007u, 0x00500007u, 0x00A00007u};
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) EXPECT_EQ(at(x, y), expected[x - 4]) << x << "," << y;
    EXPECT_EQ(countNot(0x00FFFFFFu), 16);

    // Offset and scale: (offset + u) * scale; light scales the texel, highlight adds.
    material.setTexture(&ramp, 0.5f, 1.0f, 1.0f, 0.0f);
    PixelSample dim = texturedSample(&primitive, &material, 1.0f);  // (1 + 1) * 0.5 = 1 -> texel 3
    dim.light = {0.5f, 1.0f, 1.0f};
    dim.highlight = {0.0f, 0.25f, 0.0f};
    drawSampleBlock(v.picture(), 0, 0, 3, dim, dim, dim, dim, false);
    EXPECT_EQ(at(0, 0), 0x00784007u);  // red 240 * 0.5 = 120, green 0.25 -> 64
    EXPECT_EQ(at(1, 1), 0x00784007u);
}

TEST_F(OpenViewport, SampleBlockWithAMissingTopLeftOrNoTexelsIsAPlainGradient) {
    ORV_textureBitmap ramp;
    makeRamp(ramp);
    ORV_material material;
    material.setTexture(&ramp, 1.0f, 1.0f, 0.0f, 0.0f);
    ORV_primitiveBase primitive;
    PixelSample miss = texturedSample(&missMarker, &missMarker.material, 0.0f);
    miss.surfaceColor = {0.0f, 0.0f, 0.0f};
    const PixelSample hit = texturedSample(&primitive, &material, 1.0f);  // stands for green
    fill(0x00FFFFFFu);
    drawSampleBlock(v.picture(), 0, 0, 5, miss, hit, hit, miss, false);
    const uint32_t expected[4] = {0x00000000u, 0x00003300u, 0x00006600u, 0x00009900u};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, 2), expected[x]) << x;

    // A texture whose file failed to load: the corners' own colours.
    ORV_textureBitmap empty;
    material.setTexture(&empty, 1.0f, 1.0f, 0.0f, 0.0f);
    const PixelSample unloaded = texturedSample(&primitive, &material, 0.5f);
    drawSampleBlock(v.picture(), 8, 8, 3, unloaded, unloaded, unloaded, unloaded, false);
    EXPECT_EQ(at(8, 8), 0x0000FF00u);
    EXPECT_EQ(at(9, 9), 0x0000FF00u);
}

// A window the user resizes, and F11 / Alt+Enter between full screen and a
// window: the picture keeps its size and its pixels and is scaled into the
// new display, between black bars where the shapes differ.
TEST_F(OpenViewport, ResizingAndFullScreenKeepThePictureAndScaleItIn) {
    fill(0x00204060u);
    v.unlock();
    const struct {
        const char* step;
        int event;  // SDL_VIDEORESIZE, or a key
        int w, h;   // the resize's size
        SDLMod mod;
        bool fullScreen;
        int displayWidth, displayHeight;
    } steps[] = {
        {"resized larger", SDL_VIDEORESIZE, 96, 48, KMOD_NONE, false, 96, 48},
        {"F11: full screen at the picture's size (the dummy driver knows no desktop)", SDLK_F11, 0, 0, KMOD_NONE, true,
         32, 24},
        {"resizing is for windows", SDL_VIDEORESIZE, 50, 50, KMOD_NONE, true, 32, 24},
        {"F11 again: the window's last size", SDLK_F11, 0, 0, KMOD_NONE, false, 96, 48},
        {"Enter alone does nothing", SDLK_RETURN, 0, 0, KMOD_NONE, false, 96, 48},
        {"Alt+Enter: full screen", SDLK_RETURN, 0, 0, KMOD_LALT, true, 32, 24},
        {"Alt+Enter: back", SDLK_RETURN, 0, 0, KMOD_RALT, false, 96, 48},
    };
    for (const auto& s : steps) {
        SDL_Event e{};
        if (s.event == SDL_VIDEORESIZE) {
            e.type = SDL_VIDEORESIZE;
            e.resize.w = s.w;
            e.resize.h = s.h;
        } else {
            e.type = SDL_KEYDOWN;
            e.key.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = static_cast<SDLKey>(s.event);
            e.key.keysym.mod = s.mod;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 0);
        v.pollEvents();
        EXPECT_EQ(v.fullScreen, s.fullScreen) << s.step;
        ASSERT_NE(v.display, nullptr) << s.step;
        EXPECT_EQ(v.display->w, s.displayWidth) << s.step;
        EXPECT_EQ(v.display->h, s.displayHeight) << s.step;
        EXPECT_EQ(v.screen->w, 32) << s.step;
        EXPECT_EQ(v.screen->h, 24) << s.step;
        v.lock();
        EXPECT_EQ(countNot(0x00204060u), 0) << s.step << ": the picture is kept";
        v.unlock();
    }
    // Shown in the 96 x 48 window: 64 x 48 of picture between bars 16 wide.
    v.flip();
    const uint32_t* shown = static_cast<const uint32_t*>(v.display->pixels);
    const int stride = v.display->pitch / 4;
    for (int x : {0, 15, 16, 79, 80, 95}) EXPECT_EQ(shown[20 * stride + x], x >= 16 && x < 80 ? 0x00204060u : 0u) << x;
    v.lock();
}
