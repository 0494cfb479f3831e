#include "output/pngreader.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/fileerror.h"

namespace {

constexpr size_t PNG_SIGNATURE_BYTES = 8;

// libpng's simplified reader keeps its own error jump: a damaged or short
// file ends in a false answer and a message in the image record.
struct PngSource {
    png_image image{};
    PngSource() { image.version = PNG_IMAGE_VERSION; }
    ~PngSource() { png_image_free(&image); }
};

}  // namespace

bool readPng(const char* path, std::vector<uint32_t>& pixels, int& width, int& height, std::string* reason) {
    auto fail = [reason](const std::string& why) {
        if (reason != nullptr) *reason = why;
        return false;
    };
    // The signature is read here first, so a missing or unreadable file and
    // one that is no PNG at all say why in the words of the other file errors.
    errno = 0;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return fail(openFailureCause(errno));
    png_byte signature[PNG_SIGNATURE_BYTES] = {};
    errno = 0;
    const size_t got = std::fread(signature, 1, sizeof signature, file);
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError != 0) return fail(openFailureCause(readError));
    if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) return fail("not a PNG file");

    PngSource source;
    if (!png_image_begin_read_from_file(&source.image, path))
        return fail(std::string("damaged PNG file (") + source.image.message + ")");
    const long w = static_cast<long>(source.image.width);
    const long h = static_cast<long>(source.image.height);
    if (w <= 0 || h <= 0 || w > MAX_PNG_READ_PIXELS / h) return fail("the picture is too large");
    source.image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(source.image), 0);
    if (!png_image_finish_read(&source.image, nullptr, rgb.data(), 0, nullptr))
        return fail(std::string("damaged PNG file (") + source.image.message + ")");

    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(rgb[3 * i]) << 16 | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 |
                    static_cast<uint32_t>(rgb[3 * i + 2]);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
