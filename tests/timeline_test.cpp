// The show's script: scene windows at their edges, fades, the logo, caption,
// title and scene titles at 640 x 480, the credits and the music ramp.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/credits.h"
#include "platform/sound.h"
#include "show/music.h"
#include "show/timeline.h"
#include "tests/support/square_wave_module.h"
#include "tests/support/text_recording_viewport.h"
#include "tracer/renderer.h"
#include "tracer/scene.h"

namespace {

using testsupport::TextRecordingViewport;

// A scene that only notes the scene times it is rendered with (the frame
// set-up animates it with that time).
class RecordingScene : public ORV_scene {
public:
    void animate(int timeMs) override { times.push_back(timeMs); }
    std::vector<int> times;
};

constexpr int TEXT_FONT = 0, CREDITS_FONT = 1, TITLE_FONT = 2;

class ShowScriptTest : public ::testing::Test {
protected:
    ShowScriptTest() : vp(640, 480), scenePixels(SCENE_WIDTH * SCENE_HEIGHT) {
        for (int i = 0; i < 6; ++i) script.scenes[i] = &scenes[i];
        // The scenes are empty: drawn small, off the recorded screen.
        renderer.configure(SCENE_WIDTH, SCENE_HEIGHT, 0.8f);
        script.frame.renderer = &renderer;
        script.frame.picture = {scenePixels.data(), SCENE_WIDTH, SCENE_HEIGHT, SCENE_WIDTH * 4};
        credits.font = CREDITS_FONT;
        credits.lineHeight = 28;
        credits.build();
        credits.linesPerSecond = 2.1f;
        script.viewport = &vp;
        script.credits = &credits;
        script.textFont = TEXT_FONT;
        script.textSize = 36;
        script.titleFont = TITLE_FONT;
        script.titleSize = 70;
    }

    // Applies one frame at t to a fresh recording; returns done.
    bool frame(int t) {
        vp.calls.clear();
        for (RecordingScene& s : scenes) s.times.clear();
        return applyShowScript(script, t);
    }
    // Index of the scene rendered in the last frame and its time; -1 if none.
    int rendered(int& time) const {
        int which = -1;
        for (int i = 0; i < 6; ++i)
            if (!scenes[i].times.empty()) {
                EXPECT_EQ(which, -1) << "two scenes in one frame";
                EXPECT_EQ(scenes[i].times.size(), 1u);
                which = i;
                time = scenes[i].times[0];
            }
        return which;
    }
    std::vector<float> fades() const {
        std::vector<float> out;
        for (const auto& c : vp.of("fade")) out.push_back(c.value);
        return out;
    }

    static constexpr int SCENE_WIDTH = 16, SCENE_HEIGHT = 12;
    TextRecordingViewport vp;
    ORV_blockRenderer renderer;
    std::vector<uint32_t> scenePixels;
    RecordingScene scenes[6];
    creditScroller credits;
    ShowScript script;
};

}  // namespace

TEST_F(ShowScriptTest, SceneWindowsOpenAfterTheirStartAndCloseAtTheirEnd) {
    struct Case {
        int t;
        int scene;  // -1: none
        int sceneTime;
    } cases[] = {
        {0, 0, 0},          {37999, 0, 37999},  {38000, -1, 0},  {41000, -1, 0},     {41001, 1, 1},   {78000, 1, 37000},
        {78001, -1, 0},     {81000, -1, 0},     {81001, 2, 1},   {118000, 2, 37000}, {118001, -1, 0}, {121001, 3, 1},
        {158000, 3, 37000}, {158001, -1, 0},    {161001, 4, 1},  {198000, 4, 37000}, {198001, -1, 0}, {201000, -1, 0},
        {201001, 5, 1},     {240000, 5, 39000}, {240001, -1, 0}, {500000, -1, 0},
    };
    for (const Case& c : cases) {
        frame(c.t);
        int time = 0;
        EXPECT_EQ(rendered(time), c.scene) << "t = " << c.t;
        EXPECT_EQ(sceneWindowAt(c.t), c.scene) << "t = " << c.t << ": the table's windows, as the run counts them";
        if (c.scene >= 0) {
            EXPECT_EQ(time, c.sceneTime) << "t = " << c.t;
        }
    }
}

TEST_F(ShowScriptTest, FadesAtTheirEdges) {
    struct Case {
        int t;
        std::vector<float> factors;
    } cases[] = {
        {0, {0.0f}},  // the first frame is black
        {2999, {static_cast<float>(2999 / 3000.0)}},
        {3000, {}},
        {35000, {}},
        {35001, {static_cast<float>(1.0 - 1 / 3000.0)}},
        {38000, {0.0f}},
        {41000, {}},
        {41001, {static_cast<float>(1 / 3000.0)}},
        {44000, {1.0f}},
        {44001, {}},
        {75001, {static_cast<float>(1.0 - 1 / 3000.0)}},
        {78000, {0.0f}},
        {201001, {static_cast<float>(1 / 3000.0)}},
        {234000, {}},  // the last scene never fades out on its own
        {234001, {static_cast<float>(1.0 - 1 / 6000.0)}},
        {240000, {0.0f}},
        {240001, {}},
    };
    for (const Case& c : cases) {
        frame(c.t);
        EXPECT_EQ(fades(), c.factors) << "t = " << c.t;
    }
}

TEST_F(ShowScriptTest, DoneFromTheEndOn) {
    EXPECT_FALSE(frame(0));
    EXPECT_FALSE(frame(239999));
    EXPECT_TRUE(frame(240000));
    EXPECT_TRUE(frame(1000000));
}

TEST_F(ShowScriptTest, LogoInThreePiecesWithARedThirdLetter) {
    frame(5000);
    EXPECT_TRUE(vp.of("text").empty());  // the window opens after 5000

    frame(5001);
    auto pieces = vp.of("text");
    ASSERT_EQ(pieces.size(), 3u);
    // 20 letters of 10 pixels: x0 = (640 - 200) / 2; y = 480 / 2 - 36 / 2.
    EXPECT_EQ(pieces[0].text, "Dr");
    EXPECT_EQ(pieces[1].text, "a");
    EXPECT_EQ(pieces[2].text, "vmoor Vurozodidav");
    EXPECT_EQ(pieces[0].x, 220);
    EXPECT_EQ(pieces[1].x, 240);
    EXPECT_EQ(pieces[2].x, 250);
    for (const auto& p : pieces) {
        EXPECT_EQ(p.y, 222);
        EXPECT_EQ(p.slot, TEXT_FONT);
        EXPECT_FLOAT_EQ(p.value, static_cast<float>(1 / 3000.0));
        EXPECT_EQ(p.color.r, 1.0f);
    }
    EXPECT_EQ(pieces[0].color.g, 1.0f);
    EXPECT_EQ(pieces[1].color.g, 0.0f);  // red
    EXPECT_EQ(pieces[1].color.b, 0.0f);
    EXPECT_EQ(pieces[2].color.b, 1.0f);

    frame(10000);
    ASSERT_EQ(vp.of("text").size(), 3u);
    EXPECT_EQ(vp.of("text")[0].value, 1.0f);
}

TEST_F(ShowScriptTest, LogoGivesWayToPresents) {
    frame(15000);  // logo at alpha 0 and "presents" at alpha 1
    auto logo = vp.of("text");
    auto centred = vp.of("centered");
    ASSERT_EQ(logo.size(), 3u);
    EXPECT_EQ(logo[0].value, 0.0f);
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0].text, "presents");
    EXPECT_EQ(centred[0].value, 1.0f);
    EXPECT_EQ(centred[0].y, 222);
    EXPECT_EQ(centred[0].x, (640 - 80) / 2);

    frame(15001);
    EXPECT_TRUE(vp.of("text").empty());
    ASSERT_EQ(vp.of("centered").size(), 1u);
}

TEST_F(ShowScriptTest, CaptionLinesAndTitleAt640x480) {
    frame(23000);
    auto lines = vp.of("centered");
    ASSERT_EQ(lines.size(), 3u);
    // lineStep = (int)(36 x 1.4f) = 50 around centerY(36) = 222.
    const struct {
        const char* text;
        int y;
    } expected[] = {{"A Realtime", 172}, {"Raytracing", 222}, {"Demo", 272}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].y, expected[i].y);
        EXPECT_EQ(lines[i].slot, TEXT_FONT);
        EXPECT_EQ(lines[i].value, 1.0f);
    }

    frame(26500);  // caption fading out, title fading in on top
    auto both = vp.of("centered");
    ASSERT_EQ(both.size(), 4u);
    EXPECT_FLOAT_EQ(both[0].value, 0.5f);
    EXPECT_EQ(both[3].text, "Orvanel II");
    EXPECT_EQ(both[3].y, 205);  // 240 - 70 / 2
    EXPECT_EQ(both[3].slot, TITLE_FONT);
    EXPECT_FLOAT_EQ(both[3].value, 0.5f);

    frame(30000);
    ASSERT_EQ(vp.of("centered").size(), 1u);
    EXPECT_EQ(vp.of("centered")[0].text, "Orvanel II");
    frame(35001);
    EXPECT_TRUE(vp.of("centered").empty());
}

TEST_F(ShowScriptTest, SceneTitlesOverBlackThenOverTheFadingInScene) {
    const struct {
        int start;
        const char* title;
    } titles[] = {{41000, "Rarav Ovuvazuzi"},
                  {81000, "Redud Izud"},
                  {121000, "Executive Toy"},
                  {161000, "Divevaz Odazodi"},
                  {201000, "Cliche"}};
    for (const auto& s : titles) {
        frame(s.start - 3000);
        EXPECT_TRUE(vp.of("centered").empty()) << s.title;
        frame(s.start - 1500);
        ASSERT_EQ(vp.of("centered").size(), 1u) << s.title;
        EXPECT_FLOAT_EQ(vp.of("centered")[0].value, 0.5f);

        frame(s.start);  // full title on a black screen, no scene yet
        ASSERT_EQ(vp.of("centered").size(), 1u);
        EXPECT_EQ(vp.of("centered")[0].text, s.title);
        EXPECT_EQ(vp.of("centered")[0].value, 1.0f);
        EXPECT_EQ(vp.of("centered")[0].y, 222);
        int time = 0;
        EXPECT_EQ(rendered(time), -1);

        frame(s.start + 1);  // the fade darkens the scene, the title lies on top
        ASSERT_EQ(vp.calls.size(), 2u) << s.title;
        EXPECT_EQ(vp.calls[0].op, "fade");
        EXPECT_EQ(vp.calls[1].op, "centered");
        EXPECT_EQ(vp.calls[1].value, 1.0f);

        frame(s.start + 4500);
        ASSERT_EQ(vp.of("centered").size(), 1u);
        EXPECT_FLOAT_EQ(vp.of("centered")[0].value, 0.5f);
        frame(s.start + 6001);
        EXPECT_TRUE(vp.of("centered").empty());
    }
}

TEST_F(ShowScriptTest, CreditsRunOverTheLastSceneUntilTheEnd) {
    frame(210000);
    EXPECT_TRUE(vp.of("text").empty());
    frame(210001);
    EXPECT_FALSE(vp.of("text").empty());
    frame(240000);  // the credits, then the fade to black over them
    ASSERT_FALSE(vp.calls.empty());
    EXPECT_EQ(vp.calls.front().op, "text");
    EXPECT_EQ(vp.calls.back().op, "fade");
    frame(240001);
    EXPECT_TRUE(vp.calls.empty());
}

// The live run lowers the music with the final fade of the picture.
TEST(FinalFade, TheMusicFollowsThePicture) {
    // A module loaded without an audio device.
    std::string path = ::testing::TempDir() + "orvanel_timeline.mod";
    std::vector<uint8_t> bytes = testsupport::squareWaveModule();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
    ASSERT_TRUE(soundInit(44100, 32, 1));
    DemoMusic music;
    music.song = musicLoadSong(path.c_str());
    ASSERT_NE(music.song, nullptr);
    music.setVolume(128);

    // Before the final fade the volume is left as it is.
    music.followFade(200000);
    EXPECT_EQ(musicGetMasterVolume(music.song), 128);
    const struct {
        int t;
        int volume;
    } ramp[] = {{234000, 128}, {234001, 127}, {237000, 64}, {239999, 0}, {240000, 0}};
    for (const auto& r : ramp) {
        music.followFade(r.t);
        EXPECT_EQ(musicGetMasterVolume(music.song), r.volume) << "t = " << r.t;
        // A capture's offline music takes the same volume at the same time.
        EXPECT_EQ(finalFadeVolume(r.t), r.volume) << "t = " << r.t;
        // The picture fades alike.
        if (inFinalFade(r.t)) {
            EXPECT_NEAR(finalFadeLevel(r.t) * DemoMusic::FULL_VOLUME, r.volume, 1.0);
        }
    }
    music.stop();
    soundSetOutput(SOUND_OUTPUT_WAVE);
    std::remove(path.c_str());
}
