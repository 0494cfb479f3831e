/*
 * Reads and writes the dialog's last choices as a small key=value text file. Reading is lenient:
 * long lines, comments, unknown keys and bad values are skipped, and each leaves its default. Only
 * the first MAX_LINES lines are read. Writing goes to a ".new" file beside the target, which is
 * renamed over it only once written and closed without error; on any failure the partial file is
 * removed.
 */
#include "app/dialog_choices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/userfolders.h"

namespace {

constexpr const char* CHOICES_FILE = "settings";
constexpr size_t MAX_LINE = 256;  // longer lines are no choice of ours
constexpr int MAX_LINES = 100;    // a file this long is not ours either: the rest is left unread
constexpr const char* SPACES = " \t\r";

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(SPACES);
    if (first == std::string::npos) return std::string();
    // Once a non-space exists, find_last_not_of cannot be npos, so " 640x480 \r" becomes
    // "640x480".
    return text.substr(first, text.find_last_not_of(SPACES) - first + 1);
}

// "0" or "1" into flag; anything else leaves it.
void readFlag(const std::string& value, bool& flag) {
    // Values such as "yes" or "" leave the flag at its default.
    if (value == "0" || value == "1") flag = value == "1";
}

// Printable text without control characters: a resolution entry can be no other.
bool printable(const std::string& value) {
    // Only bytes from space to tilde pass, so UTF-8 text is rejected. An empty value is also
    // rejected, so an empty resolution is never kept.
    for (unsigned char c : value)
        if (c < ' ' || c > '~') return false;
    return !value.empty();
}

}  // namespace

std::string dialogChoicesFile() {
    const std::string folder = userConfigFolder();
    // An empty config folder yields an empty path, which the caller takes as "do not keep".
    return folder.empty() ? folder : folder + "/" + CHOICES_FILE;
}

DialogChoices readDialogChoices(const std::string& path) {
    DialogChoices choices;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Skipped lines count toward MAX_LINES too. A missing file simply fails the first getline and
    // the defaults are returned.
    for (int n = 0; n < MAX_LINES && std::getline(in, line); ++n) {
        if (line.size() > MAX_LINE) continue;
        const size_t equals = line.find('=');
        // Testing for '=' first guarantees the trimmed line is non-empty, which makes front() safe
        // here.
        if (equals == std::string::npos || trimmed(line).front() == '#') continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        // A repeated key overrides the earlier line.
        if (key == "resolution" && printable(value))
            choices.resolution = value;
        else if (key == "windowed")
            readFlag(value, choices.windowed);
        else if (key == "music")
            readFlag(value, choices.music);
    }
    return choices;
}

bool writeDialogChoices(const std::string& path, const DialogChoices& choices, std::string& cause) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !makeFolders(folder, cause)) return false;
    // Written beside it first: a run ended half way leaves the old file whole.
    const std::string fresh = path + ".new";
    // errno is cleared so any message reflects this fopen alone.
    errno = 0;
    std::FILE* file = std::fopen(fresh.c_str(), "w");
    if (file == nullptr) {
        cause = std::strerror(errno);
        return false;
    }
    // A non-printable resolution is written as an empty value, which reading skips, leaving the
    // default.
    std::fprintf(file, "# Orvanel II: the options dialog's last choices\nresolution=%s\nwindowed=%d\nmusic=%d\n",
                 printable(choices.resolution) ? choices.resolution.c_str() : "", choices.windowed ? 1 : 0,
                 choices.music ? 1 : 0);
    // errno is reset so that a value left from earlier is not blamed on fclose.
    errno = 0;
    const bool written = !std::ferror(file);
    if (std::fclose(file) != 0 || !written) {
        cause = errno != 0 ? std::strerror(errno) : "the file could not be written";
        std::remove(fresh.c_str());
        return false;
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        cause = std::strerror(errno);
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}
