/*
 * Finds the folder that holds the show's data. dataSearchOrder builds the candidate list and drops
 * any folder that resolves to one already kept. locateData then takes the caller's chosen folder
 * or else the first candidate holding DATA_MARK_FILE. When it finds none, it builds a message
 * listing every place it looked.
 */
#include "app/datasearch.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Where installing puts the data, from the build: relative to the installed
// program's folder, and as the configured absolute folder.
#ifndef ORVANEL_DATA_FROM_BINDIR
#define ORVANEL_DATA_FROM_BINDIR "../share/orvanel2"
#endif
#ifndef ORVANEL_INSTALL_DATADIR
#define ORVANEL_INSTALL_DATADIR "/usr/local/share/orvanel2"
#endif

// Being relative, the first entry resolves against the current working folder.
constexpr const char* LOCAL_DATA = "data";  // under the current folder and next to the program

// The same folder written two ways counts once.
bool sameFolder(const std::string& a, const std::string& b) {
    // Errors are ignored. weakly_canonical resolves only the existing part of a path, so folders
    // that do not exist still compare by their normalized text.
    std::error_code ignored;
    return fs::weakly_canonical(fs::absolute(a, ignored), ignored) ==
           fs::weakly_canonical(fs::absolute(b, ignored), ignored);
}

}  // namespace

bool holdsShowData(const std::string& folder) {
    std::error_code ignored;
    return fs::is_regular_file(fs::path(folder) / DATA_MARK_FILE, ignored);
}

std::vector<std::string> dataSearchOrder(const std::string& programDir) {
    std::vector<std::string> order = {LOCAL_DATA};
    if (!programDir.empty()) {
        order.push_back((fs::path(programDir) / LOCAL_DATA).string());
        // With programDir "/usr/local/bin" this normalizes to "/usr/local/share/orvanel2". That
        // matches the default install folder, so the later entry is dropped as a repeat.
        order.push_back((fs::path(programDir) / ORVANEL_DATA_FROM_BINDIR).lexically_normal().string());
    }
    order.push_back(ORVANEL_INSTALL_DATADIR);
    std::vector<std::string> unique;
    for (const std::string& folder : order) {
        // The first spelling of a folder wins, so the search order is kept.
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [&folder](const std::string& kept) { return sameFolder(kept, folder); });
        if (!seen) unique.push_back(folder);
    }
    return unique;
}

bool locateData(const std::string& chosen, const std::vector<std::string>& candidates, std::string& folder,
                std::string& message) {
    // A chosen folder that lacks the data fails outright; the candidates are not searched as a
    // fallback.
    if (!chosen.empty()) {
        if (holdsShowData(chosen)) {
            folder = chosen;
            return true;
        }
        message = "orvanel2: " + chosen + " holds no show data (no " + DATA_MARK_FILE + " there)\n";
        return false;
    }
    for (const std::string& candidate : candidates) {
        if (holdsShowData(candidate)) {
            folder = candidate;
            return true;
        }
    }
    message = "orvanel2: the show's data was not found; looked in:\n";
    for (const std::string& candidate : candidates) {
        std::error_code ignored;
        // A path that cannot be made absolute is listed as given.
        const fs::path absolute = fs::absolute(candidate, ignored);
        message += "  " + (absolute.empty() ? candidate : absolute.lexically_normal().string()) + "\n";
    }
    message += "Choose the folder with --data DIR.\n";
    return false;
}
