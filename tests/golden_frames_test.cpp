// Golden frames: the pixel hashes of fixed moments of the show at 320x240,
// drawn by the show's own frame code (scene, fades, titles, credits).
// Speed work, threads and tidying must leave every hash as it is, whatever
// number of threads traces the frames; a change that alters pictures on
// purpose updates this table and says why.
//
// ORVANEL_GOLDEN_PRINT=1 prints the table as the renderer draws it now;
// ORVANEL_GOLDEN_PNG=DIR also writes each frame to DIR/golden_<ms>.png;
// ORVANEL_GOLDEN_REFERENCE=DIR compares a frame whose hash changed with
// DIR/golden_<ms>.png, written so by the program before the change, by the
// picture rule (output/picturerule.h) and prints the figures with the new hash.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/picturerule.h"
#include "output/pngreader.h"
#include "output/pngwriter.h"
#include "show/show.h"

namespace {

struct GoldenFrame {
    int elapsedMs;     // show time of the frame
    const char* what;  // what the frame shows
    uint64_t hash;     // FNV-1a of its pixels
};

// Two frames inside every scene window, plus frames with titles and credits.
const GoldenFrame GOLDEN_FRAMES[] = {
    {19000, "intro, caption fading in", 0xc4fc30e2dee46b06ull},
    {30000, "intro, the show's title", 0x3b30fb8e69341344ull},
    {42500, "Rarav Ovuvazuzi fading in under its title", 0xc66edcfb31105947ull},
    {55000, "Rarav Ovuvazuzi", 0x30f7f21f5d58543full},
    {70000, "Rarav Ovuvazuzi", 0x3b92bc5071e82a03ull},
    {95000, "Redud Izud", 0x21342c83c768b469ull},
    {104000, "Redud Izud, the glass bird near", 0x9960531c34178971ull},
    {135000, "Executive Toy", 0xad3dbb2aa830fd2dull},
    {150000, "Executive Toy", 0x369161d83c33c748ull},
    {175000, "Divevaz Odazodi", 0xbd380c5ab2cdedf5ull},
    {190000, "Divevaz Odazodi", 0x9f484c5c5584e6bbull},
    {206000, "Cliche, its title fading out", 0x01e55559aef323f9ull},
    {208500, "Cliche", 0xbe15f657779ce429ull},
    {225000, "Cliche under the credits", 0x145a8132cea947bbull},
};

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

// FNV-1a over the 24 colour bits of every pixel, row by row.
uint64_t pictureHash(const Picture& picture) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = row[x] & 0x00ffffffu;
            for (int b = 0; b < 3; ++b) {
                h ^= (p >> (8 * b)) & 0xffu;
                h *= 0x100000001b3ull;
            }
        }
    }
    return h;
}

// The picture rule's figures of a frame against the reference picture of its moment in referenceDir.
std::string ruleFigures(const char* referenceDir, int elapsedMs, const Picture& picture) {
    const std::string path = std::string(referenceDir) + "/golden_" + std::to_string(elapsedMs) + ".png";
    std::vector<uint32_t> before, after;
    int width = 0, height = 0;
    std::string reason;
    if (!readPng(path.c_str(), before, width, height, &reason)) return path + ": " + reason;
    if (width != picture.width || height != picture.height) return path + ": another size";
    copyPixels(picture, after);
    return "against " + path + ": " + comparisonText(comparePictures(before.data(), after.data(), width, height));
}

// The frames are traced by this many threads.
class GoldenFrames : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(GoldenFrames, EveryFrameOfTheTableHasItsHash) {
    DemoOptions options;
    options.size = {WIDTH, HEIGHT};
    options.threads = GetParam();
    Show show;
    ASSERT_TRUE(show.open(options));
    ASSERT_EQ(show.threads(), GetParam());

    const bool print = std::getenv("ORVANEL_GOLDEN_PRINT") != nullptr;
    const char* pngDir = std::getenv("ORVANEL_GOLDEN_PNG");
    const char* referenceDir = std::getenv("ORVANEL_GOLDEN_REFERENCE");
    for (const GoldenFrame& frame : GOLDEN_FRAMES) {
        SCOPED_TRACE(frame.what);
        show.drawFrame(frame.elapsedMs);
        const Picture picture = show.picture();
        ASSERT_EQ(picture.width, WIDTH);
        ASSERT_EQ(picture.height, HEIGHT);
        const uint64_t hash = pictureHash(picture);
        // Compared before it is written, should both name the same folder.
        const std::string figures = hash != frame.hash && referenceDir != nullptr
                                        ? "\n" + ruleFigures(referenceDir, frame.elapsedMs, picture)
                                        : std::string();
        if (pngDir != nullptr) {
            const std::string path = std::string(pngDir) + "/golden_" + std::to_string(frame.elapsedMs) + ".png";
            writePng(path.c_str(), picture.pixels, WIDTH, HEIGHT, picture.pitch);
        }
        if (print && GetParam() == 1)
            std::printf("    {%d, \"%s\", 0x%016" PRIx64 "ull},\n", frame.elapsedMs, frame.what, hash);
        EXPECT_EQ(hash, frame.hash) << "frame at " << frame.elapsedMs << " ms now hashes to 0x" << std::hex << hash
                                    << figures;
    }
    show.close();
}

// One thread is the serial renderer; two and three share the rows of blocks;
// eight cut the screen into chunks of a single row of blocks.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenFrames, testing::Values(1, 2, 3, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Threads" + std::to_string(info.param);
                         });
