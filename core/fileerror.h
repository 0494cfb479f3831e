// Why a data file could not be used, in a few words: the second line of the
// messages a user sees ("height map data/4.zdf: file is truncated"). The readers fill
// one next to their false result; their callers word the message.
#pragma once

#include <string>

// Causes shared by the readers.
constexpr const char* CAUSE_NOT_FOUND = "file not found";
constexpr const char* CAUSE_TRUNCATED = "file is truncated";
constexpr const char* CAUSE_OUT_OF_MEMORY = "out of memory";

struct FileError {
    std::string cause;  // empty while nothing went wrong

    bool failed() const { return !cause.empty(); }
    // Keeps the first cause reported: later ones follow from it.
    void report(const std::string& text) {
        if (cause.empty()) cause = text;
    }
};

// Reports a cause into the record, if the caller passed one.
inline void reportFileError(FileError* error, const std::string& cause) {
    if (error != nullptr) error->report(cause);
}

// The cause of a failed open from its errno value: "file not found",
// "permission denied", ...
std::string openFailureCause(int errorNumber);

// What a data file is for, named beside its path in the messages.
constexpr const char* ROLE_TEXTURE = "texture";
constexpr const char* ROLE_HEIGHT_MAP = "height map";
constexpr const char* ROLE_CAMERA_PATH = "camera path";
constexpr const char* ROLE_FLARE_IMAGE = "flare image";
constexpr const char* ROLE_FONT = "font";
constexpr const char* ROLE_MUSIC = "music";

// A message: its first line, then the file's role and path ("texture
// data/1.zdf"), followed by ": cause" when there is a cause.
std::string fileMessage(const char* firstLine, const char* role, const char* path, const FileError& error);
