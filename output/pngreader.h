// Reads a PNG file into 32-bit 0x00RRGGBB pixels, row by row without padding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Larger pictures are refused before anything is allocated (the show's
// largest size, 7680x4320, is about 33 million pixels).
constexpr long MAX_PNG_READ_PIXELS = 1L << 26;

// Any PNG libpng reads (grey, palette, 16 bits, alpha composited on black) is
// read as 8-bit RGB. False when the file cannot be opened, is no PNG, is
// damaged or cut short, or is too large; why goes to reason, if given, and
// pixels, width and height are then left as they were.
bool readPng(const char* path, std::vector<uint32_t>& pixels, int& width, int& height, std::string* reason = nullptr);
