// Floating-point RGB picture for the data tools, written as an uncompressed
// 24-bit TGA. Row 0 is written first: it becomes texture row 0 of the
// program's reader, which keeps rows in file order (the bottom row of a
// standard bottom-up TGA).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

struct PixelRGB {
    float r, g, b;
};

inline PixelRGB mix(const PixelRGB& a, const PixelRGB& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline PixelRGB scale(const PixelRGB& a, float f) { return {a.r * f, a.g * f, a.b * f}; }

inline float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

class ImageRGB {
public:
    ImageRGB(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, PixelRGB{0, 0, 0}) {}

    PixelRGB& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const PixelRGB& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // Writes the picture as a 24-bit uncompressed TGA (B, G, R per pixel),
    // rows in index order; returns false if the file cannot be written.
    bool writeTga(const char* path) const {
        FILE* f = std::fopen(path, "wb");
        if (!f) return false;
        uint8_t header[18] = {0};
        header[2] = 2;  // uncompressed true colour
        header[12] = static_cast<uint8_t>(width & 255);
        header[13] = static_cast<uint8_t>(width >> 8);
        header[14] = static_cast<uint8_t>(height & 255);
        header[15] = static_cast<uint8_t>(height >> 8);
        header[16] = 24;
        std::vector<uint8_t> bytes(pixels.size() * 3);
        for (size_t i = 0; i < pixels.size(); ++i) {
            bytes[3 * i + 0] = toByte(pixels[i].b);
            bytes[3 * i + 1] = toByte(pixels[i].g);
            bytes[3 * i + 2] = toByte(pixels[i].r);
        }
        bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
                  std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }

    static uint8_t toByte(float x) { return static_cast<uint8_t>(std::floor(clamp01(x) * 255.0f + 0.5f)); }

    int width, height;

private:
    std::vector<PixelRGB> pixels;
};
