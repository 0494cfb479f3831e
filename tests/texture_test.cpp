#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/fileerror.h"
#include "surface/texture.h"

namespace {

// A scratch directory removed with its files at the end of the test.
class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvanel_texXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string write(const char* name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // no null pointer for an empty file
            std::fclose(f);
        }
        return path;
    }

    // clang-format off
    static std::vector<unsigned char> header(int type, int width, int height, int bits) {
        return {0, 0, static_cast<unsigned char>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                static_cast<unsigned char>(width & 0xFF), static_cast<unsigned char>(width >> 8),
                static_cast<unsigned char>(height & 0xFF), static_cast<unsigned char>(height >> 8),
                static_cast<unsigned char>(bits), 0};
    }
    // clang-format on

    std::string dir;
};

}  // namespace

TEST_F(TextureFiles, Reads24BitPixelsAsRGBWithZeroAlpha) {
    std::vector<unsigned char> file = header(2, 2, 2, 24);
    const unsigned char pixels[] = {255, 0, 0, 1, 2, 3, 10, 20, 30, 40, 50, 60};  // B, G, R each
    file.insert(file.end(), pixels, pixels + sizeof(pixels));
    ORV_textureBitmap t;
    ASSERT_TRUE(t.loadImage(write("a.tga", file).c_str()));
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.maxU, 1.0f);
    EXPECT_TRUE(t.hasPixels());
    // Bytes R, G, B, A in memory order: R = 0, G = 0, B = 255.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(t.pixels);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(t.pixels[1], 0x00010203u);
    EXPECT_EQ(t.pixels[3], 0x0028323Cu);
    const ColorRGB c = sampleTexel(t, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 255 * 0.003921569f);
}

TEST_F(TextureFiles, Reads32BitPixelsKeepingAlphaAndFileRowOrder) {
    std::vector<unsigned char> file = header(2, 1, 2, 32);
    const unsigned char pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};  // B, G, R, A; first row stored first
    file.insert(file.end(), pixels, pixels + sizeof(pixels));
    file.push_back(99);  // trailing bytes are not read
    ORV_textureBitmap t;
    ASSERT_TRUE(t.loadImage(write("b.tga", file).c_str()));
    EXPECT_EQ(t.pixels[0], 0x04010203u);
    EXPECT_EQ(t.pixels[1], 0x08050607u);
    EXPECT_EQ(t.maxV, 1.0f);
}

TEST_F(TextureFiles, RefusesUnsupportedTruncatedAndAbsurdFilesSayingWhy) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* cause;
    };
    const char* const notTga = "not an uncompressed true-colour TGA image";
    const char* const truncated = "file is truncated";
    const char* const empty = "image has no pixels (width or height 0)";
    std::vector<unsigned char> rle = header(10, 1, 1, 24);
    rle.insert(rle.end(), {0, 0, 0, 0});
    std::vector<unsigned char> idField = header(2, 1, 1, 24);
    idField[0] = 1;
    idField.insert(idField.end(), {0, 0, 0, 0});
    std::vector<unsigned char> bits16 = header(2, 1, 1, 16);
    bits16.insert(bits16.end(), {0, 0});
    std::vector<unsigned char> shortPixels = header(2, 2, 2, 24);
    shortPixels.insert(shortPixels.end(), 11, 0);  // one byte short of 12
    std::vector<unsigned char> shortHeader = header(2, 2, 2, 24);
    shortHeader.resize(15);
    const Case cases[] = {
        {"run-length encoded", rle, notTga},
        {"non-zero ID length", idField, notTga},
        {"16 bits per pixel", bits16, "image has 16 bits per pixel, not 24 or 32"},
        {"zero width", header(2, 0, 4, 24), empty},
        {"zero height", header(2, 4, 0, 32), empty},
        {"truncated pixels", shortPixels, truncated},
        {"truncated header", shortHeader, truncated},
        {"short signature", {0, 0, 2}, truncated},
        {"empty file", {}, truncated},
        {"65535 x 65535 with no pixels", header(2, 65535, 65535, 32), "image is larger than 8192 x 8192 pixels"},
        {"side above the limit", header(2, MAX_TEXTURE_SIDE + 1, 1, 24), "image is larger than 8192 x 8192 pixels"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, notTga},
    };
    for (const Case& c : cases) {
        ORV_textureBitmap t;
        FileError error;
        EXPECT_FALSE(t.loadImage(write("bad.tga", c.bytes).c_str(), &error)) << c.what;
        EXPECT_EQ(error.cause, c.cause) << c.what;
        EXPECT_FALSE(t.hasPixels()) << c.what;
        // Sampling what failed to load is safe and gives black.
        const ColorRGB s = sampleTexel(t, 0.3f, 0.7f);
        EXPECT_EQ(s.r + s.g + s.b, 0.0f) << c.what;
    }
    ORV_textureBitmap missing;
    FileError error;
    EXPECT_FALSE(missing.loadImage((dir + "/none.tga").c_str(), &error));
    EXPECT_EQ(error.cause, "file not found");
}

TEST_F(TextureFiles, AFailedReloadLeavesNoPixels) {
    std::vector<unsigned char> good = header(2, 1, 1, 24);
    good.insert(good.end(), {1, 2, 3});
    ORV_textureBitmap t;
    ASSERT_TRUE(t.loadImage(write("good.tga", good).c_str()));
    EXPECT_FALSE(t.loadImage(write("bad.tga", header(2, 3, 3, 24)).c_str()));
    EXPECT_FALSE(t.hasPixels());
}

TEST_F(TextureFiles, ReadsATgaWrittenByImageMagick) {
    if (std::system("command -v convert > /dev/null 2>&1") != 0) GTEST_SKIP() << "convert is not installed";
    const std::string path = dir + "/magick.tga";
    // 3 x 2: one row red, green, blue; the other white. Uncompressed true colour.
    const std::string command =
        "convert -size 3x2 xc:white -fill red -draw 'point 0,0' -fill lime -draw 'point 1,0'"
        " -fill blue -draw 'point 2,0' -type TrueColor -compress None '" +
        path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ORV_textureBitmap t;
    ASSERT_TRUE(t.loadImage(path.c_str()));
    ASSERT_EQ(t.width, 3);
    ASSERT_EQ(t.height, 2);

    // Rows stay in file order whatever the file's origin bit says: texel i is
    // stored pixel i with its bytes turned from B, G, R into R, G, B.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char raw[18 + 6 * 4];
    const size_t got = std::fread(raw, 1, sizeof(raw), f);
    std::fclose(f);
    const int bytesPerPixel = raw[16] / 8;
    ASSERT_GE(got, 18u + 6u * bytesPerPixel);
    for (int i = 0; i < 6; ++i) {
        const unsigned char* p = raw + 18 + i * bytesPerPixel;
        EXPECT_EQ(t.pixels[i] & 0xFFFFFFu, static_cast<uint32_t>(p[2] | (p[1] << 8) | (p[0] << 16))) << i;
    }

    // The coloured row reads red, green, blue from left to right with R in the lowest byte.
    const int colouredRow = (t.pixels[0] & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
    EXPECT_EQ(t.pixels[colouredRow * 3 + 0] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(t.pixels[colouredRow * 3 + 1] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(t.pixels[colouredRow * 3 + 2] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(t.pixels[(1 - colouredRow) * 3] & 0xFFFFFFu, 0xFFFFFFu);
    const ColorRGB blue = sampleTexel(t, 1.0f, static_cast<float>(colouredRow));
    EXPECT_EQ(blue.r, 0.0f);
    EXPECT_FLOAT_EQ(blue.b, 255 * 0.003921569f);
}

TEST(SampleTexel, RoundsTiesToEvenAndWraps) {
    // 5 x 1 texture, texel i has red i.
    const uint32_t row[5] = {0, 1, 2, 3, 4};
    ORV_textureBitmap t;
    ASSERT_TRUE(t.createFromPixels(5, 1, row));
    EXPECT_EQ(t.maxU, 4.0f);
    EXPECT_EQ(t.maxV, 0.0f);
    struct Case {
        float u;
        int column;
    };
    const Case cases[] = {
        {0.0f, 0},   {1.0f, 4},  // the first and the last column
        {-0.25f, 4},             // ix = -1 wraps to 4
        {1.25f, 0},              // ix = 5 wraps to 0
        {0.125f, 0},             // fx = 0.5 rounds to 0
        {0.375f, 2},             // fx = 1.5 rounds to 2
        {-1.25f, 0},             // ix = -5 wraps to 0
        {-2.0f, 2},              // ix = -8 wraps to 2
        {1e30f, -1}, {NAN, -1},  // absurd coordinates stay inside the image
    };
    for (const Case& c : cases) {
        const ColorRGB s = sampleTexel(t, c.u, 0.5f);
        const int red = static_cast<int>(s.r / 0.003921569f + 0.5f);
        if (c.column >= 0) {
            EXPECT_EQ(red, c.column) << "u = " << c.u;
        } else {
            EXPECT_TRUE(red >= 0 && red < 5) << "u = " << c.u;
        }
    }
}

TEST(CreateFromPixels, CopiesTexelsAndRefusesBadSizes) {
    const uint32_t source[6] = {0x00030201u, 2, 3, 4, 5, 0xFF0000FFu};
    ORV_textureBitmap t;
    ASSERT_TRUE(t.createFromPixels(3, 2, source));
    EXPECT_NE(t.pixels, source);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.pixels[i], source[i]);
    // The fourth byte is ignored by the lookup; v = 1 is the last row.
    const ColorRGB last = sampleTexel(t, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(last.r, 255 * 0.003921569f);
    EXPECT_EQ(last.g, 0.0f);
    const ColorRGB first = sampleTexel(t, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(first.g, 2 * 0.003921569f);

    ORV_textureBitmap bad;
    EXPECT_FALSE(bad.createFromPixels(0, 2, source));
    EXPECT_FALSE(bad.createFromPixels(2, -1, source));
    EXPECT_FALSE(bad.createFromPixels(2, 2, nullptr));
    EXPECT_FALSE(bad.hasPixels());
}
