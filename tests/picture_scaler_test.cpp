// The full-screen scaler: where the picture lies on the display, the black
// bars, repeated pixels for whole-number enlargements and bilinear filtering
// for any other size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "display/picture_scaler.h"
#include "tracer/renderpool.h"

namespace {

constexpr uint32_t LEFTOVER = 0x00ABCDEFu;  // what the display held before the scale

// A picture and a display as plain pixel arrays, the display pre-filled with
// LEFTOVER so that every pixel the scaler leaves alone shows.
struct Scaling {
    int pictureWidth, pictureHeight, displayWidth, displayHeight;
    std::vector<uint32_t> picture, display;
    PictureScaler scaler;

    Scaling(int pw, int ph, int dw, int dh)
        : pictureWidth(pw),
          pictureHeight(ph),
          displayWidth(dw),
          displayHeight(dh),
          picture(static_cast<size_t>(pw * ph)),
          display(static_cast<size_t>(dw * dh), LEFTOVER) {
        scaler.configure(pw, ph, dw, dh);
    }
    void run() { scaler.scale(picture.data(), pictureWidth * 4, display.data(), displayWidth * 4); }
    uint32_t& in(int x, int y) { return picture[static_cast<size_t>(y * pictureWidth + x)]; }
    uint32_t out(int x, int y) const { return display[static_cast<size_t>(y * displayWidth + x)]; }
    bool inside(int x, int y) const {
        const ScaleRect& r = scaler.rect;
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    }
};

int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// Bilinear reference in double precision: pixel centres aligned, edges held.
double referenceChannel(Scaling& s, double x, double y, int shift) {
    const double px = std::fmin(std::fmax(x, 0.0), s.pictureWidth - 1.0);
    const double py = std::fmin(std::fmax(y, 0.0), s.pictureHeight - 1.0);
    const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
    const int x1 = std::min(x0 + 1, s.pictureWidth - 1), y1 = std::min(y0 + 1, s.pictureHeight - 1);
    const double fx = px - x0, fy = py - y0;
    const double top = channel(s.in(x0, y0), shift) * (1 - fx) + channel(s.in(x1, y0), shift) * fx;
    const double bottom = channel(s.in(x0, y1), shift) * (1 - fx) + channel(s.in(x1, y1), shift) * fx;
    return top * (1 - fy) + bottom * fy;
}

}  // namespace

TEST(PictureScaler, FitsTheLargestSameAspectRectangleCentred) {
    struct Case {
        int pw, ph, dw, dh;
        int x, y, w, h;
        int factor;  // whole-number enlargement, 0 when filtered
    };
    const Case cases[] = {
        {320, 240, 1280, 1024, 0, 32, 1280, 960, 4},    // bars above and below
        {320, 240, 1920, 1080, 240, 0, 1440, 1080, 0},  // bars left and right, 4.5 times
        {640, 480, 1280, 960, 0, 0, 1280, 960, 2},      // a window twice as large
        {1280, 1024, 1920, 1080, 285, 0, 1350, 1080, 0}, {800, 600, 1366, 768, 171, 0, 1024, 768, 0},
        {320, 240, 1281, 960, 0, 0, 1280, 960, 4},  // the odd pixel goes to the right bar
        {320, 240, 320, 240, 0, 0, 320, 240, 1},
    };
    for (const Case& c : cases) {
        const ScaleRect r = fitPicture(c.pw, c.ph, c.dw, c.dh);
        EXPECT_EQ(r.x, c.x) << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.y, c.y) << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.width, c.w) << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.height, c.h) << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh;
        PictureScaler scaler;
        scaler.configure(c.pw, c.ph, c.dw, c.dh);
        EXPECT_EQ(scaler.factor, c.factor) << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh;
    }
    const ScaleRect none = fitPicture(320, 240, 0, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST(PictureScaler, WholeNumberFactorRepeatsEveryPixelAndBlackensTheBars) {
    // 5 x 3 three times (15 x 9): on 15 x 12 one row above and two below, on
    // 18 x 9 one column left and two right.
    struct Case {
        int dw, dh, x, y;
    };
    for (const Case& c : {Case{15, 12, 0, 1}, Case{18, 9, 1, 0}}) {
        Scaling s(5, 3, c.dw, c.dh);
        ASSERT_EQ(s.scaler.factor, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) s.in(x, y) = static_cast<uint32_t>(0x00102030 + 0x00010101 * (y * 5 + x));
        s.run();
        const ScaleRect& r = s.scaler.rect;
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const uint32_t expected = s.inside(x, y) ? s.in((x - r.x) / 3, (y - r.y) / 3) : 0u;
                ASSERT_EQ(s.out(x, y), expected) << x << "," << y << " on " << c.dw << "x" << c.dh;
            }
    }
}

TEST(PictureScaler, OtherSizesAreFilteredBilinearly) {
    // Random pixels, so every weight and neighbour matters; each channel
    // within two levels of the exact bilinear value (weights in 1/256 steps,
    // rounded once across and once down).
    struct Case {
        int pw, ph, dw, dh;
    };
    const Case cases[] = {{8, 6, 36, 27}, {6, 8, 20, 30}, {10, 8, 27, 20}, {7, 5, 40, 21}};
    std::mt19937 random(13);
    for (const Case& c : cases) {
        Scaling s(c.pw, c.ph, c.dw, c.dh);
        ASSERT_EQ(s.scaler.factor, 0);
        for (uint32_t& p : s.picture) p = random() & 0x00FFFFFFu;
        s.run();
        const ScaleRect& r = s.scaler.rect;
        int worst = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const uint32_t got = s.out(x, y);
                if (!s.inside(x, y)) {
                    ASSERT_EQ(got, 0u) << "bar at " << x << "," << y;
                    continue;
                }
                ASSERT_EQ(got >> 24, 0u);
                const double px = (x - r.x + 0.5) * c.pw / r.width - 0.5;
                const double py = (y - r.y + 0.5) * c.ph / r.height - 0.5;
                for (int shift : {0, 8, 16}) {
                    const double want = referenceChannel(s, px, py, shift);
                    worst = std::max(worst, static_cast<int>(std::ceil(std::fabs(channel(got, shift) - want))));
                }
            }
        EXPECT_LE(worst, 2) << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh;
    }
}

TEST(PictureScaler, WholeNumberFactorKeepsHardEdgesWhereFilteringBlends) {
    // A one-pixel checkerboard: four times stays two colours, four and a half
    // times (the default picture on a 1920 x 1080 desktop) blends them.
    const uint32_t white = 0x00FFFFFFu;
    auto colours = [](const Scaling& s) {
        std::vector<uint32_t> seen;
        for (int y = s.scaler.rect.y; y < s.scaler.rect.y + s.scaler.rect.height; ++y)
            for (int x = s.scaler.rect.x; x < s.scaler.rect.x + s.scaler.rect.width; ++x)
                if (std::find(seen.begin(), seen.end(), s.out(x, y)) == seen.end()) seen.push_back(s.out(x, y));
        return seen.size();
    };
    Scaling whole(32, 24, 128, 96), filtered(32, 24, 144, 108);
    for (Scaling* s : {&whole, &filtered}) {
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) s->in(x, y) = (x + y) % 2 ? white : 0u;
        s->run();
    }
    EXPECT_EQ(whole.scaler.factor, 4);
    EXPECT_EQ(colours(whole), 2u);
    EXPECT_EQ(filtered.scaler.factor, 0);
    EXPECT_GT(colours(filtered), 2u);
    // A flat picture stays flat either way, up to the bars.
    Scaling flat(32, 24, 150, 100);
    for (uint32_t& p : flat.picture) p = 0x00406080u;
    flat.run();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) ASSERT_EQ(flat.out(x, y), flat.inside(x, y) ? 0x00406080u : 0u) << x << "," << y;
}

TEST(PictureScaler, AnyNumberOfThreadsScalesToThePixelsOfOne) {
    // Bands of display rows that start inside a repeated row, between two
    // filtered rows and in the bars.
    struct Case {
        int pw, ph, dw, dh;
    };
    const Case cases[] = {{30, 25, 90, 75}, {30, 25, 100, 90}, {40, 30, 97, 61}, {23, 40, 70, 89}};
    std::mt19937 random(29);
    for (const Case& c : cases) {
        Scaling one(c.pw, c.ph, c.dw, c.dh);
        for (uint32_t& p : one.picture) p = random() & 0x00FFFFFFu;
        one.run();
        for (const int threads : {2, 3, 8}) {
            RenderPool pool(threads);
            Scaling many(c.pw, c.ph, c.dw, c.dh);
            many.picture = one.picture;
            many.scaler.scale(many.picture.data(), c.pw * 4, many.display.data(), c.dw * 4, &pool);
            EXPECT_EQ(many.display, one.display)
                << c.pw << "x" << c.ph << " on " << c.dw << "x" << c.dh << ", " << threads << " threads";
        }
    }
}
