// One size of a TrueType font: the glyphs of character codes 0..127,
// rasterised once by FreeType when loaded; drawing uses only these images.
#pragma once

#include <memory>
#include <vector>

#include "display/glyph.h"

struct FileError;

// Largest glyph image a font keeps, in pixels; 0 leaves a side unlimited.
// The viewport passes its screen size: a larger glyph could never be shown.
struct GlyphLimit {
    int width = 0;
    int height = 0;
};

class CFreetypeFont {
public:
    static constexpr int GLYPH_COUNT = 128;

    CFreetypeFont() = default;
    CFreetypeFont(const CFreetypeFont&) = delete;
    CFreetypeFont& operator=(const CFreetypeFont&) = delete;
    // Destroys the glyphs.
    virtual ~CFreetypeFont() = default;

    // Rasterises codes 0..127 of face 0 of the file at size points (96 dpi);
    // false when FreeType cannot start or open the file. A character that
    // fails to render, whose image exceeds the limit or three ems (the size
    // in pixels, size x 96 / 72) on either side, or whose image is in a
    // pixel format without grey levels is left empty. Images of 1, 2 or 4
    // bits per pixel are converted to 8-bit coverage. Why the file or a
    // character failed goes to error, if given (also when the result is true).
    bool load(const char* path, int size, const GlyphLimit& limit = GlyphLimit(), FileError* error = nullptr);
    // Sum of the advances of the bytes of text; bytes above 127 have none.
    int textWidth(const char* text) const;
    // The glyph of a byte, or null for bytes without a glyph.
    const CGlyphTexture* glyph(unsigned char code) const;

    // The glyph of a byte grown by a disc of radius pixels (see dilateGlyph),
    // made on first use and kept, for every radius asked for, until the next
    // load: a pointer given out stays valid when outlines of another radius
    // are made (the viewport may draw it later, see ORV_viewportSDL::passes).
    const CGlyphTexture* outlineGlyph(unsigned char code, int radius) const;

    int size = 0;                       // points at 96 dpi, as given to load
    CGlyphTexture glyphs[GLYPH_COUNT];  // glyph of code k at index k

private:
    // The outlines of one radius: of code k at index k, once made.
    struct Outlines {
        int radius = 0;
        std::unique_ptr<CGlyphTexture[]> glyphs;
        std::unique_ptr<bool[]> made;
    };
    mutable std::vector<Outlines> outlines;
};
