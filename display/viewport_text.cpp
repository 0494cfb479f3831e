// ORV_viewportSDL, text part: font slots, text measuring and drawing, and the
// alpha-blended glyph copy.
#include <SDL.h>

#include "display/font.h"
#include "display/glyph.h"
#include "display/viewport_sdl.h"
#include "tracer/picturepasses.h"

int ORV_viewportSDL::createFont(const char* path, int size, uint32_t /*a*/, uint32_t /*b*/, uint32_t /*c*/) {
    // The first empty slot; -1 when all are taken.
    int slot = 0;
    while (slot < FONT_SLOTS && fonts[slot] != nullptr) ++slot;
    if (slot == FONT_SLOTS) return -1;

    // A glyph larger than the screen could never be shown: it is refused.
    fontError = FileError();
    fonts[slot] = new CFreetypeFont;
    GlyphLimit screenSize;
    screenSize.width = width;
    screenSize.height = height;
    if (!fonts[slot]->load(path, size, screenSize, &fontError)) {
        // The slot is given back, so a failed load costs nothing.
        deleteFont(slot);
        return -1;
    }
    return slot;
}

void ORV_viewportSDL::deleteFont(int slot) {
    if (slot < 0 || slot >= FONT_SLOTS) return;
    delete fonts[slot];
    fonts[slot] = nullptr;
}

void ORV_viewportSDL::drawText(int x, int y, int slot, const char* text, ColorRGB color, float alpha) {
    if (slot < 0 || slot >= FONT_SLOTS || fonts[slot] == nullptr || text == nullptr) return;
    const CFreetypeFont* font = fonts[slot];
    // Pen moves by each glyph's advance; no kerning, no line breaks.
    int pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const CGlyphTexture* glyph = font->glyph(*p);
        if (glyph == nullptr) continue;  // bytes above 127 have no glyph
        drawGlyph(pen, y, glyph, color, alpha);
        pen += glyph->advance;
    }
}

void ORV_viewportSDL::drawTextOutline(int x, int y, int slot, const char* text, int radius, ColorRGB color,
                                      float alpha) {
    if (slot < 0 || slot >= FONT_SLOTS || fonts[slot] == nullptr || text == nullptr) return;
    const CFreetypeFont* font = fonts[slot];
    // The same pen as drawText, so the outline lies centred under the text.
    int pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const CGlyphTexture* outline = font->outlineGlyph(*p, radius);
        if (outline == nullptr) continue;
        drawGlyph(pen, y, outline, color, alpha);
        pen += outline->advance;
    }
}

void ORV_viewportSDL::drawTextCentered(int y, int slot, const char* text, ColorRGB color, float alpha) {
    drawText((width - textWidth(slot, text)) / 2, y, slot, text, color, alpha);
}

int ORV_viewportSDL::textWidth(int slot, const char* text) {
    if (slot < 0 || slot >= FONT_SLOTS || fonts[slot] == nullptr) return 0;
    return fonts[slot]->textWidth(text);
}

void ORV_viewportSDL::drawGlyph(int x, int y, const CGlyphTexture* glyph, ColorRGB color, float alpha) {
    if (screen == nullptr) return;
    if (passes != nullptr) {
        passes->add([=](const Picture& band, int top) {
            compositeGlyph(reinterpret_cast<uint8_t*>(band.pixels), band.pitch, band.width, band.height, x, y - top,
                           glyph, color, alpha);
        });
        return;
    }
    compositeGlyph(static_cast<uint8_t*>(screen->pixels), screen->pitch, width, height, x, y, glyph, color, alpha);
}
