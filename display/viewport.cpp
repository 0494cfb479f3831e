#include "display/viewport.h"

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
}
