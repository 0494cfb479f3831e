/*
 * Turns an errno value into a short cause, and joins a first line, a role, a path and a cause into
 * one message.
 */
#include "core/fileerror.h"

#include <cerrno>
#include <cstring>

std::string openFailureCause(int errorNumber) {
    if (errorNumber == ENOENT || errorNumber == ENOTDIR) return CAUSE_NOT_FOUND;
    if (errorNumber == EACCES || errorNumber == EPERM) return "permission denied";
    if (errorNumber == EISDIR) return "is a folder, not a file";
    if (errorNumber == 0) return "file cannot be opened";
    return std::string("file cannot be opened (") + std::strerror(errorNumber) + ")";
}

std::string fileMessage(const char* firstLine, const char* role, const char* path, const FileError& error) {
    // A null first line, role or path counts as empty; a line break is added only after a
    // non-empty first line that lacks one, so with no first line the role and path lead.
    std::string text = firstLine != nullptr ? firstLine : "";
    // The first line may end in a line break of its own (the sound layer's texts).
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (role != nullptr && *role != '\0') text += std::string(role) + " ";
    text += path != nullptr ? path : "";
    if (error.failed()) text += ": " + error.cause;
    return text;
}
