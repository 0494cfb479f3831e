/*
 * Writes 0x00RRGGBB pixels, rows pitch bytes apart, as an 8-bit RGB PNG through libpng with its
 * messages kept quiet. writePng opens the file and creates libpng's structures into a PngTarget,
 * whose destructor releases whatever was made on every way out. writeRows makes each libpng call
 * that can jump back through setjmp, so its false return marks a libpng failure. The file is
 * closed explicitly at the end so that a failing close is reported too.
 */
#include "output/pngwriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/fileerror.h"

namespace {

// Everything that libpng's error jump may skip over lives here, outside the
// function that calls setjmp.
struct PngTarget {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngTarget() {
        // Passing info only when it was made also frees the info structure.
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

// libpng's messages are not printed: the caller reports the failure.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and do not stop the write.
void quietWarning(png_structp, png_const_charp) {}

bool writeRows(PngTarget& target, const uint32_t* pixels, int width, int height, int pitch,
               std::vector<png_byte>& line) {
    // quietError's png_longjmp lands here with a nonzero value; the row buffer belongs to the
    // caller, so the jump leaves it intact.
    if (setjmp(png_jmpbuf(target.png))) return false;
    png_init_io(target.png, target.file);
    png_set_IHDR(target.png, target.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(target.png, target.info);
    for (int y = 0; y < height; ++y) {
        // pitch counts bytes, so each row start is found on a byte pointer: width 100 with pitch
        // 512 reads row y at byte 512 × y and skips the 112 bytes after its pixels.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<long>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            // 0x00112233 becomes the bytes 0x11, 0x22, 0x33; the narrowing drops the top byte.
            line[3 * x] = static_cast<png_byte>(row[x] >> 16);
            line[3 * x + 1] = static_cast<png_byte>(row[x] >> 8);
            line[3 * x + 2] = static_cast<png_byte>(row[x]);
        }
        png_write_row(target.png, line.data());
    }
    png_write_end(target.png, nullptr);
    return true;
}

}  // namespace

bool writePng(const char* path, const uint32_t* pixels, int width, int height, int pitch, std::string* reason) {
    auto fail = [reason](const std::string& why) {
        if (reason != nullptr) *reason = why;
        return false;
    };
    if (pixels == nullptr || width <= 0 || height <= 0) return fail("the picture is empty");
    PngTarget target;
    errno = 0;
    target.file = std::fopen(path, "wb");
    // A missing path component is reported as a missing folder, and other causes in the words of
    // the other file errors.
    if (target.file == nullptr) return fail(errno == ENOENT ? "its folder does not exist" : openFailureCause(errno));
    target.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (target.png == nullptr) return fail(CAUSE_OUT_OF_MEMORY);
    target.info = png_create_info_struct(target.png);
    if (target.info == nullptr) return fail(CAUSE_OUT_OF_MEMORY);
    // One RGB row, three bytes per pixel, reused for every row.
    std::vector<png_byte> line(3 * static_cast<size_t>(width));
    // A write error (a full disk) ends in libpng's error jump; errno tells why.
    errno = 0;
    if (!writeRows(target, pixels, width, height, pitch, line))
        return fail(errno != 0 ? std::strerror(errno) : "the PNG encoder failed");
    errno = 0;
    const bool closed = std::fclose(target.file) == 0;
    // Cleared so the destructor does not close the file a second time.
    target.file = nullptr;
    if (!closed) return fail(errno != 0 ? std::strerror(errno) : "the file could not be closed");
    return true;
}
