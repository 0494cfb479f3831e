/*
 * Builds the program's per-user folder paths by the XDG base-directory rule and creates them.
 * programFolder passes an environment variable, the home folder and a fallback to xdgBaseFolder,
 * then appends the program's folder name; makeFolders creates a folder with its parents through
 * std::filesystem.
 */
#include "platform/userfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// "/a/b//" as "/a/b"; the root stays "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// $HOME, else the home the password database gives the user.
const char* homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and falls through to the password database.
    if (home != nullptr && *home != '\0') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

std::string programFolder(const char* variable, const char* fallback) {
    const std::string base = xdgBaseFolder(std::getenv(variable), homeFolder(), fallback);
    if (base.empty()) return base;
    // XDG_DATA_HOME=/data gives /data/orvanel2; a base of "/" gives /orvanel2, not //orvanel2.
    return (base == "/" ? base : base + "/") + USER_FOLDER_NAME;
}

}  // namespace

std::string xdgBaseFolder(const char* value, const char* home, const char* fallback) {
    if (absolute(value)) return withoutTrailingSlashes(value);
    if (!absolute(home)) return std::string();
    const std::string base = withoutTrailingSlashes(home);
    return (base == "/" ? base : base + "/") + fallback;
}

std::string userDataFolder() { return programFolder("XDG_DATA_HOME", ".local/share"); }

std::string userConfigFolder() { return programFolder("XDG_CONFIG_HOME", ".config"); }

std::string userCacheFolder() { return programFolder("XDG_CACHE_HOME", ".cache"); }

bool makeFolders(const std::string& folder, std::string& cause) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Success also needs is_directory to confirm the path; when it says no without setting an
    // error, the cause is "not a folder".
    if (!error && std::filesystem::is_directory(folder, error)) return true;
    cause = error ? error.message() : "not a folder";
    return false;
}
