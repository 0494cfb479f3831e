#include "surface/texture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/fileerror.h"

namespace {
constexpr int TGA_SIGNATURE_SIZE = 12;
constexpr int TGA_SIZE_FIELDS = 6;
// ID length 0, no colour map, image type 2 (uncompressed true colour), zero
// colour-map fields and origin.
constexpr unsigned char TGA_SIGNATURE[TGA_SIGNATURE_SIZE] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const char* const CAUSE_NOT_TGA = "not an uncompressed true-colour TGA image";
const char* const CAUSE_EMPTY_IMAGE = "image has no pixels (width or height 0)";

// Bytes left in the file from the current position, or -1.
long bytesRemaining(FILE* f) {
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, here, SEEK_SET) != 0) return -1;
    return end - here;
}
}  // namespace

ORV_textureBitmap::~ORV_textureBitmap() { release(); }

void ORV_textureBitmap::release() {
    delete[] pixels;
    pixels = nullptr;
}

bool ORV_textureBitmap::loadImage(const char* path, FileError* error) {
    release();
    errno = 0;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        reportFileError(error, openFailureCause(errno));
        return false;
    }

    // Header: fixed signature, then width, height, bits per pixel, descriptor.
    unsigned char signature[TGA_SIGNATURE_SIZE];
    const size_t signatureRead = std::fread(signature, 1, TGA_SIGNATURE_SIZE, f);
    if (signatureRead != TGA_SIGNATURE_SIZE || std::memcmp(signature, TGA_SIGNATURE, TGA_SIGNATURE_SIZE) != 0) {
        // A file that ends inside a correct signature was cut short.
        const bool cut =
            signatureRead < TGA_SIGNATURE_SIZE && std::memcmp(signature, TGA_SIGNATURE, signatureRead) == 0;
        reportFileError(error, cut ? CAUSE_TRUNCATED : CAUSE_NOT_TGA);
        std::fclose(f);
        return false;
    }
    unsigned char sizes[TGA_SIZE_FIELDS];
    if (std::fread(sizes, 1, TGA_SIZE_FIELDS, f) != TGA_SIZE_FIELDS) {
        reportFileError(error, CAUSE_TRUNCATED);
        std::fclose(f);
        return false;
    }
    width = sizes[0] | (sizes[1] << 8);
    height = sizes[2] | (sizes[3] << 8);
    maxU = static_cast<float>(width - 1);
    maxV = static_cast<float>(height - 1);
    const int bits = sizes[4];
    if (width == 0 || height == 0 || (bits != 24 && bits != 32)) {
        reportFileError(error, width == 0 || height == 0
                                   ? std::string(CAUSE_EMPTY_IMAGE)
                                   : "image has " + std::to_string(bits) + " bits per pixel, not 24 or 32");
        std::fclose(f);
        return false;
    }

    // Refuse absurd sizes and files too short for their pixels before
    // allocating anything.
    const int bytesPerPixel = bits / 8;
    const long count = static_cast<long>(width) * height;
    const long byteCount = count * bytesPerPixel;
    if (width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE) {
        reportFileError(error, "image is larger than " + std::to_string(MAX_TEXTURE_SIDE) + " x " +
                                   std::to_string(MAX_TEXTURE_SIDE) + " pixels");
        std::fclose(f);
        return false;
    }
    if (bytesRemaining(f) < byteCount) {
        reportFileError(error, CAUSE_TRUNCATED);
        std::fclose(f);
        return false;
    }

    // Read the pixels straight into the texel buffer; 24-bit pixels occupy
    // its first three quarters until they are spread out below.
    uint32_t* texels = new (std::nothrow) uint32_t[count];
    unsigned char* bytes = reinterpret_cast<unsigned char*>(texels);
    if (texels == nullptr || std::fread(bytes, 1, byteCount, f) != static_cast<size_t>(byteCount)) {
        reportFileError(error, texels == nullptr ? CAUSE_OUT_OF_MEMORY : CAUSE_TRUNCATED);
        delete[] texels;
        std::fclose(f);
        return false;
    }
    std::fclose(f);

    // B, G, R(, A) becomes R, G, B(, A).
    for (long i = 0; i < count; ++i) {
        unsigned char* p = bytes + i * bytesPerPixel;
        const unsigned char b = p[0];
        p[0] = p[2];
        p[2] = b;
    }

    // 24 bits: spread to four bytes per texel with a zero fourth byte, last
    // pixel first so that no pixel is overwritten before it is moved.
    if (bytesPerPixel == 3) {
        for (long i = count - 1; i >= 0; --i) {
            const unsigned char r = bytes[i * 3], g = bytes[i * 3 + 1], b = bytes[i * 3 + 2];
            unsigned char* out = bytes + i * 4;
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = 0;
        }
    }
    pixels = texels;
    return true;
}

bool ORV_textureBitmap::createFromPixels(int width_, int height_, const uint32_t* source) {
    release();
    if (width_ <= 0 || height_ <= 0 || width_ > MAX_TEXTURE_SIDE || height_ > MAX_TEXTURE_SIDE || source == nullptr)
        return false;
    const long count = static_cast<long>(width_) * height_;
    pixels = new uint32_t[count];
    std::memcpy(pixels, source, count * sizeof(uint32_t));
    width = width_;
    height = height_;
    maxU = static_cast<float>(width - 1);
    maxV = static_cast<float>(height - 1);
    return true;
}
