#include "display/viewport_sdl.h"

int ORV_viewportSDL::createFont(const char*, int, uint32_t, uint32_t, uint32_t) { return -1; }

void ORV_viewportSDL::deleteFont(int) {}

void ORV_viewportSDL::drawText(int, int, int, const char*, ColorRGB, float) {}

void ORV_viewportSDL::drawTextCentered(int, int, const char*, ColorRGB, float) {}

int ORV_viewportSDL::textWidth(int, const char*) { return 0; }

void ORV_viewportSDL::drawGlyph(int, int, const CGlyphTexture*, ColorRGB, float) {}
