// Writes the program's icon as PNG files for the desktop's icon theme:
// OUT/NxN/apps/NAME.png for every size N given.
//   make_icons OUT NAME SIZE...
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_icon.h"

namespace {

constexpr int MIN_SIZE = 8;
constexpr int MAX_SIZE = 1024;

// The icon at size x size into an RGBA PNG file; false when it cannot be written.
bool writeIcon(const std::string& path, int size) {
    const ProgramIcon icon(size);
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c) rgba[(static_cast<size_t>(y) * size + x) * 4 + c] = icon.pixel(x, y)[c];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons OUT NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < MIN_SIZE || size > MAX_SIZE) {
            std::fprintf(stderr, "make_icons: size %s is not within %d..%d\n", argv[i], MIN_SIZE, MAX_SIZE);
            return 2;
        }
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = out / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (name + ".png")).string();
        if (error || !writeIcon(path, size)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
