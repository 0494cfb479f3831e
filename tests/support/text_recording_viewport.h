// A viewport for tests of the show's script and the credits: it draws nothing
// and records, in order, the text it is asked to draw (placed or centred) and
// the fades. Every character is CHAR_WIDTH pixels wide, so text positions can
// be worked out by hand.
#pragma once

#include <string>
#include <vector>

#include "tests/support/null_viewport.h"

namespace testsupport {

class TextRecordingViewport : public NullViewport {
public:
    static constexpr int CHAR_WIDTH = 10;

    struct Call {
        std::string op;  // "text", "outline", "centered", "fade"
        int x = 0, y = 0, slot = 0;
        int radius = 0;  // outline radius
        std::string text;
        ColorRGB color = {0.0f, 0.0f, 0.0f};
        float value = 0.0f;  // alpha or fade factor
    };

    TextRecordingViewport(int w, int h) {
        width = w;
        height = h;
    }

    // The recorded calls of one kind ("text", "outline", "centered" or "fade").
    std::vector<Call> of(const std::string& op) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;

    void fade(float factor) override {
        Call c;
        c.op = "fade";
        c.value = factor;
        calls.push_back(c);
    }
    void drawTextOutline(int x, int y, int slot, const char* text, int radius, ColorRGB color, float alpha) override {
        Call c{"outline", x, y, slot, radius, text, color, alpha};
        calls.push_back(c);
    }
    int createFont(const char*, int, uint32_t, uint32_t, uint32_t) override { return 0; }
    void drawText(int x, int y, int slot, const char* text, ColorRGB color, float alpha) override {
        calls.push_back({"text", x, y, slot, 0, text, color, alpha});
    }
    void drawTextCentered(int y, int slot, const char* text, ColorRGB color, float alpha) override {
        calls.push_back({"centered", (width - textWidth(slot, text)) / 2, y, slot, 0, text, color, alpha});
    }
    int textWidth(int, const char* text) override { return CHAR_WIDTH * static_cast<int>(std::string(text).size()); }
};

}  // namespace testsupport
