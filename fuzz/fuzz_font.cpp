// The font loader: any bytes as a font file, loaded at the show's three sizes
// for a 640 x 480 screen, then every glyph composited onto a small screen.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/font.h"
#include "display/glyph.h"
#include "fuzz/fuzz_input.h"

namespace {
constexpr int SCREEN_WIDTH = 64;
constexpr int SCREEN_HEIGHT = 48;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::writeInput("font.ttf", data, size);
    static std::vector<uint32_t> screen(SCREEN_WIDTH * SCREEN_HEIGHT);
    GlyphLimit limit;
    limit.width = 640;
    limit.height = 480;
    for (int points : {24, 36, 70}) {
        CFreetypeFont font;
        if (!font.load(path.c_str(), points, limit)) return 0;
        for (const CGlyphTexture& glyph : font.glyphs)
            compositeGlyph(reinterpret_cast<uint8_t*>(screen.data()), SCREEN_WIDTH * 4, SCREEN_WIDTH, SCREEN_HEIGHT,
                           -glyph.width / 2, -glyph.rows / 2, &glyph, {1.0f, 1.0f, 1.0f}, 0.5f);
        font.textWidth("Orvanel II");
    }
    return 0;
}
