// The show's data files: every image is an uncompressed true-colour TGA of
// the accepted subset with the size the scenes were made for, and the font
// is present.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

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

std::vector<uint8_t> readFile(const char* path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path, "rb");
    if (!f) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

// The first stored pixel of row y, column x (B, G, R order).
const uint8_t* pixelAt(const std::vector<uint8_t>& file, int width, int x, int y) {
    return &file[18 + 3 * (static_cast<size_t>(y) * width + x)];
}

}  // namespace

TEST(DataFiles, ImagesAreUncompressedTrueColourTgaOfTheExpectedSize) {
    static const uint8_t PATTERN[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const ImageCase& c : IMAGE_CASES) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> file = readFile(c.path);
        ASSERT_GE(file.size(), 18u);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(file[i], PATTERN[i]) << "header byte " << i;
        EXPECT_EQ(file[12] | (file[13] << 8), c.width);
        EXPECT_EQ(file[14] | (file[15] << 8), c.height);
        EXPECT_EQ(file[16], 24);
        EXPECT_EQ(file.size(), 18u + 3u * c.width * c.height);
    }
}

TEST(DataFiles, HeightMapIsGrey) {
    std::vector<uint8_t> file = readFile("data/4.zdf");
    ASSERT_EQ(file.size(), 18u + 3u * 256 * 256);
    int lowest = 255, highest = 0;
    for (size_t i = 18; i + 2 < file.size(); i += 3) {
        ASSERT_EQ(file[i], file[i + 1]);
        ASSERT_EQ(file[i], file[i + 2]);
        lowest = std::min<int>(lowest, file[i]);
        highest = std::max<int>(highest, file[i]);
    }
    // Relief, not a flat map.
    EXPECT_GT(highest - lowest, 40);
}

TEST(DataFiles, FlareIsBlackAtItsBorderAndBrightAtItsCentre) {
    std::vector<uint8_t> file = readFile("data/7.zdf");
    ASSERT_EQ(file.size(), 18u + 3u * 256 * 256);
    for (int i = 0; i < 256; ++i) {
        const int edges[4][2] = {{i, 0}, {i, 255}, {0, i}, {255, i}};
        for (const auto& e : edges) {
            const uint8_t* p = pixelAt(file, 256, e[0], e[1]);
            ASSERT_EQ(p[0] | p[1] | p[2], 0) << "at " << e[0] << "," << e[1];
        }
    }
    const uint8_t* centre = pixelAt(file, 256, 128, 128);
    EXPECT_GT(centre[0], 240);
    EXPECT_GT(centre[1], 240);
    EXPECT_GT(centre[2], 240);
}

TEST(DataFiles, FontIsATrueTypeFile) {
    std::vector<uint8_t> file = readFile("data/8.zdf");
    ASSERT_GT(file.size(), 12u);
    // sfnt version 1.0 of a TrueType outline font.
    EXPECT_EQ(file[0], 0);
    EXPECT_EQ(file[1], 1);
    EXPECT_EQ(file[2], 0);
    EXPECT_EQ(file[3], 0);
}
