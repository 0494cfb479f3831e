// The show's data files load through the program's own readers: every image
// through the TGA reader with the size the scenes were made for, the font
// through FreeType, the music through the sound layer, which must play it
// for the whole show without silence or clipping.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/font.h"
#include "platform/sound.h"
#include "surface/bumpmapbitmap.h"
#include "surface/texture.h"

namespace {

struct ImageCase {
    const char* path;
    int width;
    int height;
};

// The images and the sizes the scenes expect of them.
const ImageCase IMAGE_CASES[] = {
    {"data/1.zdf", 256, 256},  // wood: lollipop stick, desk toy floor
    {"data/2.zdf", 256, 256},  // marble tiles under the lollipop
    {"data/3.zdf", 256, 256},  // candy ribbons
    {"data/4.zdf", 256, 256},  // candy height map
    {"data/5.zdf", 512, 512},  // picture on the sign
    {"data/6.zdf", 512, 512},  // leaves of the tree crown
    {"data/7.zdf", 256, 256},  // lens flare
};

uint8_t channel(uint32_t texel, int index) { return static_cast<uint8_t>((texel >> (8 * index)) & 0xFFu); }

constexpr double SHOW_SECONDS = 240.0;
constexpr int RENDER_RATE = 22050;
constexpr int WINDOW_FRAMES = RENDER_RATE / 2;   // silence test in half seconds
constexpr double SILENCE_RMS = 32767.0 * 0.001;  // -60 dBFS

}  // namespace

TEST(DataFiles, EveryImageLoadsWithItsSize) {
    for (const ImageCase& c : IMAGE_CASES) {
        SCOPED_TRACE(c.path);
        ORV_textureBitmap texture;
        ASSERT_TRUE(texture.loadImage(c.path));
        EXPECT_TRUE(texture.hasPixels());
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        // Not one flat colour.
        uint32_t first = texture.pixels[0] & 0xFFFFFFu;
        bool varies = false;
        for (int i = 1; i < texture.width * texture.height && !varies; ++i)
            varies = (texture.pixels[i] & 0xFFFFFFu) != first;
        EXPECT_TRUE(varies);
    }
}

TEST(DataFiles, HeightMapIsGreyWithRelief) {
    ORV_textureBitmap map;
    ASSERT_TRUE(map.loadImage("data/4.zdf"));
    int lowest = 255, highest = 0;
    for (int i = 0; i < map.width * map.height; ++i) {
        uint32_t t = map.pixels[i];
        ASSERT_EQ(channel(t, 0), channel(t, 1));
        ASSERT_EQ(channel(t, 0), channel(t, 2));
        lowest = std::min<int>(lowest, channel(t, 0));
        highest = std::max<int>(highest, channel(t, 0));
    }
    EXPECT_GT(highest - lowest, 40);
}

// The candy's relief through the bump-map loader: gentle slopes everywhere
// (never steeper than about 30 degrees), and a good share of them tilted.
TEST(DataFiles, CandyBumpMapLoadsWithGentleRelief) {
    ORV_bumpmapBitmap bump;
    ASSERT_TRUE(bump.load("data/4.zdf"));
    EXPECT_EQ(bump.width, 256);
    EXPECT_EQ(bump.height, 256);
    int tilted = 0, samples = 0;
    for (int j = 0; j < 64; ++j) {
        for (int i = 0; i < 64; ++i) {
            Vector3 n;
            bump.perturbNormal((i + 0.3f) / 64.0f, (j + 0.7f) / 64.0f, n);
            ++samples;
            EXPECT_LT(n.y, -0.86f) << "too steep at " << i << "," << j;
            if (n.y > -0.995f) ++tilted;
        }
    }
    EXPECT_GT(tilted, samples / 10);
}

TEST(DataFiles, FlareIsBlackAtItsBorderAndWhiteAtItsCentre) {
    ORV_textureBitmap flare;
    ASSERT_TRUE(flare.loadImage("data/7.zdf"));
    const int n = flare.width;
    for (int i = 0; i < n; ++i) {
        const int edges[4][2] = {{i, 0}, {i, n - 1}, {0, i}, {n - 1, i}};
        for (const auto& e : edges) ASSERT_EQ(flare.pixels[e[1] * n + e[0]] & 0xFFFFFFu, 0u) << e[0] << "," << e[1];
    }
    ColorRGB centre = sampleTexel(flare, 0.5f, 0.5f);
    EXPECT_GT(centre.r, 0.95f);
    EXPECT_GT(centre.g, 0.95f);
    EXPECT_GT(centre.b, 0.95f);
}

TEST(DataFiles, FontLoadsWithGlyphsForText) {
    CFreetypeFont font;
    ASSERT_TRUE(font.load("data/8.zdf", 36));
    EXPECT_GT(font.textWidth("Orvanel II"), 100);
    EXPECT_GT(font.textWidth("W"), font.textWidth("i"));
}

TEST(DataFiles, MusicLastsTheShow) {
    std::ifstream file("data/9.zdf", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    openmpt::module module(bytes);
    EXPECT_GE(module.get_duration_seconds(), SHOW_SECONDS);
    EXPECT_GE(module.get_num_channels(), 8);
}

// Plays the first 240 seconds offline through the sound layer at full
// master volume: never silent for half a second, never at full scale.
TEST(DataFiles, MusicPlaysTheWholeShowWithoutSilenceOrClipping) {
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NONE));
    ASSERT_TRUE(soundInit(44100, 32, 1));
    SoundModule* song = musicLoadSong("data/9.zdf");
    ASSERT_NE(song, nullptr) << soundErrorText(soundGetError());
    musicSetMasterVolume(song, 128);
    std::vector<int16_t> window(2 * WINDOW_FRAMES);
    int peak = 0;
    const int windows = static_cast<int>(SHOW_SECONDS * RENDER_RATE / WINDOW_FRAMES);
    for (int w = 0; w < windows; ++w) {
        ASSERT_EQ(musicRenderOffline(song, RENDER_RATE, window.data(), WINDOW_FRAMES), WINDOW_FRAMES);
        double sum = 0.0;
        for (int16_t s : window) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        double rms = std::sqrt(sum / window.size());
        if (w < windows - 2) {
            EXPECT_GT(rms, SILENCE_RMS) << "silent at " << w * 0.5 << " s";
        }
    }
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 8000);
    musicFreeSong(song);
    soundClose();
    soundSetOutput(SOUND_OUTPUT_WAVE);
}
