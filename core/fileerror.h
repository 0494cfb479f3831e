// Why a data file could not be used, in a few words: the second line of the
// messages a user sees ("data/4.zdf: file is truncated"). The readers fill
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

// A message: its first line, then "path: cause" when there is a cause.
std::string fileMessage(const char* firstLine, const char* path, const FileError& error);
