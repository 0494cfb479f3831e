#include "display/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "core/fileerror.h"

namespace {
constexpr int DOTS_PER_INCH = 96;
constexpr int FIXED_26_6 = 64;  // FreeType's 26.6 units per pixel or point
constexpr int POINTS_PER_INCH = 72;
constexpr int FULL_COVERAGE = 255;
// Widest and tallest glyph image kept, in ems of the font's size: real
// characters stay within about one em and a half, damaged outlines do not.
// Together with the screen's size this bounds the memory of a font.
constexpr int GLYPH_EM_LIMIT = 3;

const char* const CAUSE_NOT_A_FONT = "not a font file";
const char* const CAUSE_DAMAGED_FONT = "font file is damaged";
const char* const CAUSE_GLYPH_DAMAGED = "some glyphs cannot be drawn (damaged outlines)";
const char* const CAUSE_GLYPH_TOO_LARGE = "some glyphs are larger than the screen";
const char* const CAUSE_GLYPH_OVERSIZED = "some glyphs are far larger than the font size (damaged outlines)";
const char* const CAUSE_GLYPH_PIXEL_MODE = "some glyphs are in a pixel format that cannot be drawn";

// The cause of a face that FreeType could not open.
const char* faceFailureCause(FT_Error error) {
    switch (error) {
        case FT_Err_Cannot_Open_Resource:
            return CAUSE_NOT_FOUND;
        case FT_Err_Unknown_File_Format:
            return CAUSE_NOT_A_FONT;
        case FT_Err_Out_Of_Memory:
            return CAUSE_OUT_OF_MEMORY;
        default:
            return CAUSE_DAMAGED_FONT;
    }
}

// True when the file is a TrueType or OpenType font whose table directory
// points beyond the file's end: it was cut short (FreeType only says that it
// does not know the format).
bool fontFileIsCut(const char* path) {
    constexpr long DIRECTORY = 12, RECORD = 16;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> head(DIRECTORY);
    bool cut = false;
    if (std::fread(head.data(), 1, head.size(), f) == head.size() && std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        const uint32_t tag = (static_cast<uint32_t>(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        const bool sfnt = tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */;
        const long tables = (head[4] << 8) | head[5];
        std::vector<uint8_t> records(static_cast<size_t>(tables * RECORD));
        if (sfnt && DIRECTORY + tables * RECORD > size) {
            cut = true;
        } else if (sfnt && std::fseek(f, DIRECTORY, SEEK_SET) == 0 &&
                   std::fread(records.data(), 1, records.size(), f) == records.size()) {
            auto u32 = [&records](long at) {
                return (static_cast<uint32_t>(records[at]) << 24) | (records[at + 1] << 16) | (records[at + 2] << 8) |
                       records[at + 3];
            };
            for (long i = 0; i < tables && !cut; ++i)
                cut = static_cast<long long>(u32(i * RECORD + 8)) + u32(i * RECORD + 12) > size;
        }
    }
    std::fclose(f);
    return cut;
}

// Why an image of w x h pixels may not be kept, or null when it may: larger
// than the limit (0: no limit on that side) or than emLimit on either side.
const char* sizeProblem(long w, long h, const GlyphLimit& limit, long emLimit) {
    if ((limit.width > 0 && w > limit.width) || (limit.height > 0 && h > limit.height)) return CAUSE_GLYPH_TOO_LARGE;
    if (w > emLimit || h > emLimit) return CAUSE_GLYPH_OVERSIZED;
    return nullptr;
}

// Copies a FreeType bitmap into width x rows coverage bytes (0..255, top row
// first). 8-bit grey is copied, 1-, 2- and 4-bit grey and grey with fewer
// levels are scaled to 0..255; colour and sub-pixel images are refused.
bool coverageOf(const FT_Bitmap& bitmap, std::vector<uint8_t>& out) {
    const int w = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(rows), 0);
    if (w == 0 || rows == 0) return true;
    // A negative pitch means the buffer starts with the bottom row.
    const uint8_t* top = bitmap.buffer;
    if (bitmap.pitch < 0) top -= static_cast<ptrdiff_t>(rows - 1) * bitmap.pitch;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* in = top + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* line = out.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            int value;
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    value = (in[x >> 3] >> (7 - (x & 7))) & 1 ? FULL_COVERAGE : 0;
                    break;
                case FT_PIXEL_MODE_GRAY2:
                    value = ((in[x >> 2] >> (6 - 2 * (x & 3))) & 3) * FULL_COVERAGE / 3;
                    break;
                case FT_PIXEL_MODE_GRAY4:
                    value = ((in[x >> 1] >> (4 - 4 * (x & 1))) & 15) * FULL_COVERAGE / 15;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    if (bitmap.num_grays == FULL_COVERAGE + 1 || bitmap.num_grays < 2) {
                        value = in[x];
                    } else {
                        value = in[x] >= bitmap.num_grays - 1 ? FULL_COVERAGE
                                                              : in[x] * FULL_COVERAGE / (bitmap.num_grays - 1);
                    }
                    break;
                default:
                    return false;
            }
            line[x] = static_cast<uint8_t>(value);
        }
    }
    return true;
}

}  // namespace

bool CFreetypeFont::load(const char* path, int pointSize, const GlyphLimit& limit, FileError* error) {
    size = pointSize;
    outlines.clear();

    // Start FreeType and open the font file.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        reportFileError(error, CAUSE_OUT_OF_MEMORY);
        return false;
    }
    FT_Face face = nullptr;
    const FT_Error opened = path != nullptr ? FT_New_Face(library, path, 0, &face) : FT_Err_Cannot_Open_Resource;
    if (opened != 0) {
        if (opened == FT_Err_Cannot_Open_Resource && path != nullptr) {
            // Not found, or not readable: the system says which.
            errno = 0;
            std::FILE* f = std::fopen(path, "rb");
            if (f != nullptr) std::fclose(f);
            reportFileError(error, f == nullptr ? openFailureCause(errno) : CAUSE_DAMAGED_FONT);
        } else {
            const bool cut = path != nullptr && fontFileIsCut(path);
            reportFileError(error, cut ? CAUSE_TRUNCATED : faceFailureCause(opened));
        }
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Char_Size(face, pointSize * FIXED_26_6, pointSize * FIXED_26_6, DOTS_PER_INCH, DOTS_PER_INCH);

    // Render every code through the face's default character map.
    const long emLimit = static_cast<long>(GLYPH_EM_LIMIT) * pointSize * DOTS_PER_INCH / POINTS_PER_INCH;
    std::vector<uint8_t> coverage;
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        CGlyphTexture& out = glyphs[code];
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        FT_Glyph copy = nullptr;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Get_Glyph(face->glyph, &copy) != 0) {
            reportFileError(error, CAUSE_GLYPH_DAMAGED);
            continue;
        }
        // Damaged outlines can span thousands of pixels: measure before
        // rendering, so that no image larger than the screen is ever made.
        FT_BBox box;
        FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_PIXELS, &box);
        if (const char* problem = sizeProblem(box.xMax - box.xMin, box.yMax - box.yMin, limit, emLimit)) {
            reportFileError(error, problem);
            FT_Done_Glyph(copy);
            continue;
        }
        if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            reportFileError(error, CAUSE_GLYPH_DAMAGED);
            FT_Done_Glyph(copy);
            continue;
        }
        FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(copy);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        if (const char* problem = sizeProblem(bitmap.width, bitmap.rows, limit, emLimit)) {
            reportFileError(error, problem);
        } else if (!coverageOf(bitmap, coverage)) {
            reportFileError(error, CAUSE_GLYPH_PIXEL_MODE);
        } else {
            const int w = static_cast<int>(bitmap.width);
            out.setImage(coverage.data(), w, static_cast<int>(bitmap.rows), w);
            out.left = bitmapGlyph->left;
            out.top = pointSize - bitmapGlyph->top;
            out.advance = static_cast<int>(face->glyph->advance.x >> 6);
        }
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

const CGlyphTexture* CFreetypeFont::outlineGlyph(unsigned char code, int radius) const {
    if (code >= GLYPH_COUNT) return nullptr;
    auto set =
        std::find_if(outlines.begin(), outlines.end(), [radius](const Outlines& o) { return o.radius == radius; });
    if (set == outlines.end()) {
        outlines.push_back(
            {radius, std::make_unique<CGlyphTexture[]>(GLYPH_COUNT), std::make_unique<bool[]>(GLYPH_COUNT)});
        set = outlines.end() - 1;
    }
    if (!set->made[code]) {
        dilateGlyph(glyphs[code], radius, set->glyphs[code]);
        set->made[code] = true;
    }
    return &set->glyphs[code];
}
