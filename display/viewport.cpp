#include "display/viewport.h"

#include <cmath>
#include <cstring>

uint8_t keyDown[256];
int keyPressCount[256];

ORV_viewportBase::ORV_viewportBase() {
    std::memset(keyDown, 0, sizeof(keyDown));
    std::memset(keyPressCount, 0, sizeof(keyPressCount));
}

ORV_viewportBase::~ORV_viewportBase() {
    delete[] gridStamp;
    delete[] rayDirection;
    delete[] gridSample;
}

void ORV_viewportBase::configure(int width_, int height_, float viewScale_, int bitsPerPixel_, bool fullScreen_) {
    width = width_;
    height = height_;
    viewScale = viewScale_;
    bitsPerPixel = bitsPerPixel_;
    fullScreen = fullScreen_;

    // A second call replaces the tables of the first.
    delete[] gridStamp;
    delete[] rayDirection;
    delete[] gridSample;
    gridStamp = nullptr;
    rayDirection = nullptr;
    gridSample = nullptr;
    if (width <= 0 || height <= 0) return;  // no grid for an empty screen

    const int count = gridPointCount();
    gridStamp = new int[count]();
    rayDirection = new Vector3[count];
    gridSample = new PixelSample[count];

    // Primary directions through the view plane at distance 1: x spans
    // -0.5..0.5, y spans -viewScale/2..viewScale/2, y growing downwards.
    for (int y = 0; y <= height; ++y) {
        const float b = static_cast<float>((static_cast<double>(y) / height - 0.5) * viewScale);
        for (int x = 0; x <= width; ++x) {
            const float a = static_cast<float>(static_cast<double>(x) / width - 0.5);
            const float n =
                static_cast<float>(1.0 / std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b + 1.0));
            rayDirection[gridIndex(x, y)] = {a * n, b * n, n};
        }
    }
}

void ORV_viewportBase::setShowSamples(bool show) { showSamples = show; }
