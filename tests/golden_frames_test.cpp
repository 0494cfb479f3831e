// Golden frames: the pixel hashes of fixed moments of the show at 320x240,
// drawn through the run's own frame code (scene, fades, titles, credits).
// Speed work, threads and tidying must leave every hash as it is, whatever
// number of threads traces the frames; a change that alters pictures on
// purpose updates this table and says why.
//
// ORVANEL_GOLDEN_PRINT=1 prints the table as the renderer draws it now;
// ORVANEL_GOLDEN_PNG=DIR also writes each frame to DIR/golden_<ms>.png.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/viewport_sdl.h"
#include "output/pngwriter.h"
#include "show/demo.h"
#include "tracer/renderpool.h"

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
uint64_t pictureHash(const SDL_Surface* screen, int width, int height) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                            static_cast<ptrdiff_t>(y) * screen->pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x] & 0x00ffffffu;
            for (int b = 0; b < 3; ++b) {
                h ^= (p >> (8 * b)) & 0xffu;
                h *= 0x100000001b3ull;
            }
        }
    }
    return h;
}

// The frames are traced by this many threads.
class GoldenFrames : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(GoldenFrames, EveryFrameOfTheTableHasItsHash) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    DemoOptions options;
    options.resolution = "320x240";
    options.windowed = true;
    options.music = false;
    options.showDialog = false;
    options.threads = GetParam();
    DemoRun run(options);
    uint32_t now = 0;
    run.clock = [&now] { return now; };
    ASSERT_TRUE(run.startUp());
    ASSERT_EQ(run.viewport->width, WIDTH);
    ASSERT_EQ(run.pool->threads(), GetParam());

    const bool print = std::getenv("ORVANEL_GOLDEN_PRINT") != nullptr;
    const char* pngDir = std::getenv("ORVANEL_GOLDEN_PNG");
    for (const GoldenFrame& frame : GOLDEN_FRAMES) {
        SCOPED_TRACE(frame.what);
        now = static_cast<uint32_t>(frame.elapsedMs);  // the show started at clock 0
        run.drawFrame();
        ASSERT_EQ(run.elapsed, frame.elapsedMs);
        SDL_Surface* screen = run.viewport->screen;
        run.viewport->lock();
        const uint64_t hash = pictureHash(screen, WIDTH, HEIGHT);
        if (pngDir != nullptr) {
            const std::string path = std::string(pngDir) + "/golden_" + std::to_string(frame.elapsedMs) + ".png";
            writePng(path.c_str(), static_cast<const uint32_t*>(screen->pixels), WIDTH, HEIGHT, screen->pitch);
        }
        run.viewport->unlock();
        if (print && GetParam() == 1)
            std::printf("    {%d, \"%s\", 0x%016" PRIx64 "ull},\n", frame.elapsedMs, frame.what, hash);
        EXPECT_EQ(hash, frame.hash) << "frame at " << frame.elapsedMs << " ms now hashes to 0x" << std::hex << hash;
    }
    run.shutDown();
}

// One thread is the serial renderer; two and three share the rows of blocks;
// eight cut the screen into chunks of a single row of blocks.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenFrames, testing::Values(1, 2, 3, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Threads" + std::to_string(info.param);
                         });
