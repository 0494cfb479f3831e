// Compares the old program's pictures with the new program's by the picture
// rule (output/picturerule.h) and prints the figures of every pair and a
// summary line. Two files, or two folders whose PNG files pair by name; with
// a third argument it writes the difference pictures there (a file, or a
// folder with one picture per pair under the pair's name).
//
//   compare_pictures OLD.png NEW.png [DIFF.png]
//   compare_pictures OLD_DIR NEW_DIR [DIFF_DIR]
//
// Exit status: 0 when every pair passes, 1 when one fails the rule, 2 on bad
// input (a missing, damaged or unreadable file, a file without its pair,
// sizes that differ, a difference picture that cannot be written).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "output/picturerule.h"
#include "output/pngreader.h"
#include "output/pngwriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_PASSES = 0;
constexpr int EXIT_FAILS = 1;
constexpr int EXIT_BAD_INPUT = 2;

struct Tally {
    int passed = 0;
    int failed = 0;
    int bad = 0;
    int unwritten = 0;  // difference pictures that could not be written
};

struct LoadedPicture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

bool load(const std::string& name, const std::string& path, LoadedPicture& picture) {
    std::string reason;
    if (readPng(path.c_str(), picture.pixels, picture.width, picture.height, &reason)) return true;
    std::printf("%s: %s: %s\n", name.c_str(), path.c_str(), reason.c_str());
    return false;
}

// One pair: its figures printed under name, its difference picture written
// to diffPath when that is not empty.
void comparePair(const std::string& name, const std::string& oldPath, const std::string& newPath,
                 const std::string& diffPath, Tally& tally) {
    LoadedPicture before, after;
    if (!load(name, oldPath, before) || !load(name, newPath, after)) {
        ++tally.bad;
        return;
    }
    if (before.width != after.width || before.height != after.height) {
        std::printf("%s: sizes differ: %dx%d (old) and %dx%d (new)\n", name.c_str(), before.width, before.height,
                    after.width, after.height);
        ++tally.bad;
        return;
    }
    const PictureComparison c = comparePictures(before.pixels.data(), after.pixels.data(), before.width, before.height);
    std::printf("%s: %s\n", name.c_str(), comparisonText(c).c_str());
    ++(c.passes() ? tally.passed : tally.failed);
    if (diffPath.empty()) return;
    const std::vector<uint32_t> diff =
        differencePicture(before.pixels.data(), after.pixels.data(), before.width, before.height);
    std::string reason;
    if (!writePng(diffPath.c_str(), diff.data(), before.width, before.height,
                  before.width * static_cast<int>(sizeof(uint32_t)), &reason)) {
        std::printf("%s: difference picture %s not written: %s\n", name.c_str(), diffPath.c_str(), reason.c_str());
        ++tally.unwritten;
    }
}

// The names of the PNG files in a folder.
std::set<std::string> pngNames(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() == ".png" && it->is_regular_file(error)) names.insert(path.filename().string());
    }
    return names;
}

void compareFolders(const fs::path& oldDir, const fs::path& newDir, const std::string& diffDir, Tally& tally) {
    if (!diffDir.empty()) {
        std::error_code error;
        fs::create_directories(diffDir, error);
    }
    const std::set<std::string> oldNames = pngNames(oldDir), newNames = pngNames(newDir);
    std::set<std::string> names = oldNames;
    names.insert(newNames.begin(), newNames.end());
    if (names.empty()) {
        std::printf("no PNG file in %s or %s\n", oldDir.c_str(), newDir.c_str());
        ++tally.bad;
    }
    for (const std::string& name : names) {
        if (oldNames.count(name) == 0 || newNames.count(name) == 0) {
            std::printf("%s: only in %s\n", name.c_str(), (oldNames.count(name) != 0 ? oldDir : newDir).c_str());
            ++tally.bad;
            continue;
        }
        comparePair(name, (oldDir / name).string(), (newDir / name).string(),
                    diffDir.empty() ? std::string() : (fs::path(diffDir) / name).string(), tally);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr,
                     "usage: %s OLD.png NEW.png [DIFF.png]\n"
                     "       %s OLD_DIR NEW_DIR [DIFF_DIR]   (PNG files paired by name)\n",
                     argv[0], argv[0]);
        return EXIT_BAD_INPUT;
    }
    const std::string diff = argc == 4 ? argv[3] : "";
    std::error_code error;
    const bool folders = fs::is_directory(argv[1], error) && fs::is_directory(argv[2], error);
    Tally tally;
    if (folders)
        compareFolders(argv[1], argv[2], diff, tally);
    else
        comparePair(fs::path(argv[2]).filename().string(), argv[1], argv[2], diff, tally);

    std::printf("pairs: %d, passing: %d, failing: %d, bad input: %d", tally.passed + tally.failed + tally.bad,
                tally.passed, tally.failed, tally.bad);
    if (tally.unwritten > 0) std::printf(", difference pictures not written: %d", tally.unwritten);
    std::printf("\n");
    if (tally.bad > 0 || tally.unwritten > 0) return EXIT_BAD_INPUT;
    return tally.failed > 0 ? EXIT_FAILS : EXIT_PASSES;
}
