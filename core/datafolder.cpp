/*
 * Holds the data-folder setting in a function-local static, built on first use, and joins file
 * names onto it.
 */
#include "core/datafolder.h"

#include <unistd.h>

#include <filesystem>

namespace {

constexpr size_t PATH_BUFFER = 4096;

std::string& folderSetting() {
    static std::string folder = "data";
    return folder;
}

}  // namespace

void setDataFolder(const std::string& folder) { folderSetting() = folder; }

const std::string& dataFolder() { return folderSetting(); }

std::string dataFile(const char* name) { return folderSetting() + "/" + name; }

std::string programFolder() {
    char path[PATH_BUFFER];
    // readlink adds no terminator, so one byte is left for it; a failed or empty read gives an
    // empty string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return std::string();
    path[length] = '\0';
    return std::filesystem::path(path).parent_path().string();
}
