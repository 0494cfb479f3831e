// Writes 32-bit 0x00RRGGBB pixel rows as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

// pitch is the distance between rows in bytes. False when the file cannot be
// written or the size is not positive; why goes to reason, if given
// ("permission denied", "No space left on device", ...).
bool writePng(const char* path, const uint32_t* pixels, int width, int height, int pitch,
              std::string* reason = nullptr);
