/*
 * Stores configure's settings in the public fields that the SDL viewport reads; no values are
 * checked, and nothing opens until open().
 */
#include "display/viewport.h"

ORV_viewportBase::ORV_viewportBase() {}

ORV_viewportBase::~ORV_viewportBase() {}

void ORV_viewportBase::configure(int width_, int height_, float viewScale_, int bitsPerPixel_, bool fullScreen_) {
    width = width_;
    height = height_;
    viewScale = viewScale_;
    bitsPerPixel = bitsPerPixel_;
    fullScreen = fullScreen_;
}
