#include "display/viewport.h"

#include <cmath>
#include <cstring>

uint8_t keyDown[256];
int keyPressCount[256];

ORV_viewportBase::ORV_viewportBase() {
    std::memset(keyDown, 0, sizeof(keyDown));
    std::memset(keyPressCount, 0, sizeof(keyPressCount));
}

ORV_viewportBase::~ORV_viewportBase() {}

void ORV_viewportBase::configure(int width_, int height_, float viewScale_, int bitsPerPixel_, bool fullScreen_) {
    width = width_;
    height = height_;
    viewScale = viewScale_;
    bitsPerPixel = bitsPerPixel_;
    fullScreen = fullScreen_;

    // A second call replaces the tables of the first.
    columnSlope.reset();
    rowSlope.reset();
    samples.configure(width, height);
    if (width <= 0 || height <= 0) return;  // no grid for an empty screen

    // The view plane at distance 1: x spans -0.5..0.5, y spans
    // -viewScale/2..viewScale/2, y growing downwards.
    columnSlope.reset(new float[static_cast<size_t>(width) + 1]);
    rowSlope.reset(new float[static_cast<size_t>(height) + 1]);
    for (int x = 0; x <= width; ++x) columnSlope[x] = static_cast<float>(static_cast<double>(x) / width - 0.5);
    for (int y = 0; y <= height; ++y)
        rowSlope[y] = static_cast<float>((static_cast<double>(y) / height - 0.5) * viewScale);
}

void ORV_viewportBase::setShowSamples(bool show) { showSamples = show; }
