#include "display/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstddef>

namespace {
constexpr int DOTS_PER_INCH = 96;
constexpr int FIXED_26_6 = 64;  // FreeType's 26.6 units per pixel or point
}  // namespace

bool CFreetypeFont::load(const char* path, int pointSize) {
    size = pointSize;

    // Start FreeType and open the font file.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (!path || FT_New_Face(library, path, 0, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Char_Size(face, pointSize * FIXED_26_6, pointSize * FIXED_26_6, DOTS_PER_INCH, DOTS_PER_INCH);

    // Render every code through the face's default character map.
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        CGlyphTexture& out = glyphs[code];
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        FT_Glyph copy = nullptr;
        if (FT_Get_Glyph(face->glyph, &copy) != 0) continue;
        if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(copy);
            continue;
        }
        FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(copy);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        // A negative pitch means the buffer starts with the bottom row.
        const uint8_t* topRow = bitmap.buffer;
        if (bitmap.pitch < 0 && bitmap.rows > 0) topRow -= static_cast<ptrdiff_t>(bitmap.rows - 1) * bitmap.pitch;
        out.setImage(topRow, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch);
        out.left = bitmapGlyph->left;
        out.top = pointSize - bitmapGlyph->top;
        out.advance = static_cast<int>(face->glyph->advance.x >> 6);
        FT_Done_Glyph(copy);
    }

    // Drawing needs only the images: close FreeType again.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

int CFreetypeFont::textWidth(const char* text) const {
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        if (const CGlyphTexture* g = glyph(*p)) width += g->advance;
    }
    return width;
}

const CGlyphTexture* CFreetypeFont::glyph(unsigned char code) const {
    return code < GLYPH_COUNT ? &glyphs[code] : nullptr;
}
