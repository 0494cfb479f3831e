// One size of a TrueType font: the glyphs of character codes 0..127,
// rasterised once by FreeType when loaded; drawing uses only these images.
#pragma once

#include "display/glyph.h"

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
    // fails to render is left empty.
    bool load(const char* path, int size);
    // Sum of the advances of the bytes of text; bytes above 127 have none.
    int textWidth(const char* text) const;
    // The glyph of a byte, or null for bytes without a glyph.
    const CGlyphTexture* glyph(unsigned char code) const;

    int size = 0;                       // points at 96 dpi, as given to load
    CGlyphTexture glyphs[GLYPH_COUNT];  // glyph of code k at index k
};
