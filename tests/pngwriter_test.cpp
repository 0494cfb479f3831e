/*
 * Checks writePng by reading its file back through libpng's simplified API, and by the exact
 * reasons it gives for failing. The pitch is passed in bytes, four per 32-bit word. Pixels are
 * laid out as 0x00RRGGBB, and their top byte is not written.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/pngwriter.h"

TEST(PngWriter, WritesRgbRowsHonouringThePitch) {
    // 3 x 2 pixels in rows of 5 words: the padding must not reach the file.
    const int pitchWords = 5;
    // Every word starts as 0xFFABCDEF, so any padding that leaked into the file would show up as
    // extra or wrong bytes.
    std::vector<uint32_t> pixels(pitchWords * 2, 0xFFABCDEFu);
    const uint32_t image[2][3] = {{0x00FF0000u, 0x0000FF00u, 0x000000FFu}, {0xFF102030u, 0x00000000u, 0x00FFFFFFu}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) pixels[y * pitchWords + x] = image[y][x];
    char pattern[] = "/tmp/orvanel_pngXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/p.png";
    ASSERT_TRUE(writePng(path.c_str(), pixels.data(), 3, 2, pitchWords * 4));

    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
    EXPECT_EQ(read.width, 3u);
    EXPECT_EQ(read.height, 2u);
    // Asking for PNG_FORMAT_RGB makes libpng return three bytes per pixel, and PNG_IMAGE_SIZE
    // sizes the buffer to match.
    read.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr));
    // The pixel 0xFF102030 comes out as 0x10, 0x20, 0x30, with its top byte dropped.
    const unsigned char expected[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0x10, 0x20, 0x30, 0, 0, 0, 255, 255, 255};
    ASSERT_EQ(rgb.size(), sizeof(expected));
    for (size_t i = 0; i < sizeof(expected); ++i) EXPECT_EQ(rgb[i], expected[i]) << i;

    std::remove(path.c_str());
    // The file is removed first, since std::remove deletes a folder only when it is empty.
    std::remove(pattern);
}

TEST(PngWriter, AFailureSaysWhy) {
    const std::vector<uint32_t> pixels(6, 0);
    const struct {
        const char* path;
        int width;
        const char* reason;
    } cases[] = {
        {"/tmp/orvanel-no-such-folder/sub/frame.png", 3, "its folder does not exist"},
        {"/tmp", 3, "is a folder, not a file"},
        {"/dev/full", 3, "No space left on device"},
        {"/tmp/orvanel-never-written.png", 0, "the picture is empty"},
    };
    for (const auto& c : cases) {
        std::string reason;
        // A pitch of 12 bytes is three words, matching width 3. Here the reason must equal the
        // text exactly, unlike the reader's prefix check.
        EXPECT_FALSE(writePng(c.path, pixels.data(), c.width, 2, 12, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}
