// Shared by the fuzz targets: the readers take file names, so each input is
// written to a scratch file of this process first (in /dev/shm when there is
// one, so that the disk is not worn).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzing {

// Folder of the scratch files.
inline std::string scratchFolder() {
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder;
}

// Writes the input to <scratch folder>/orvanel-fuzz-<pid>-<name> and returns that path.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/orvanel-fuzz-" + std::to_string(getpid()) + "-" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return path;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace fuzzing
