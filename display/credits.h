// The end credits: a column of centred text lines that scrolls upward over
// the last scene. Knows nothing of the show's clock; the caller passes the
// milliseconds since the credits started.
#pragma once

#include "core/vecmath.h"

class ORV_viewportBase;

class creditScroller {
public:
    static constexpr int MAX_LINES = 1024;
    static constexpr int LINE_LENGTH = 256;

    creditScroller();
    // Nothing to release.
    virtual ~creditScroller();
    // Appends the 91 credit lines after the lines already held.
    virtual void build();
    // Draws the visible lines, each with a drop shadow and a dark rim in
    // proportion to the line height, after ms milliseconds of scrolling.
    virtual void draw(ORV_viewportBase* viewport, int ms);
    // Does nothing; never called.
    virtual void reserved();

    // Appends one line (cut to LINE_LENGTH - 1 bytes); ignored when the column is full.
    void addLine(const char* text);

    char lines[MAX_LINES][LINE_LENGTH];   // zero-terminated lines in scrolling order
    int lineCount = 0;                    // lines in use
    int font = 0;                         // viewport font slot
    int lineHeight = 14;                  // pixels between lines
    ColorRGB color = {1.0f, 1.0f, 1.0f};  // text colour
    float linesPerSecond = 1.0f;          // scroll speed
};
