// The keys the live show answers, as the viewer sees them listed over the
// picture while H (or ?) shows the list.
#pragma once

class ORV_viewportBase;

// One line of the list: the keys and what they do; a line without action
// is a heading across both columns.
struct KeyListLine {
    const char* keys;
    const char* action;
};

constexpr int KEY_LIST_LINES = 14;
extern const KeyListLine KEY_LIST[KEY_LIST_LINES];

// Draws the list in the middle of the locked screen, white text in font
// (of size pixels) on a darkened box; the picture elsewhere stays as it is.
void drawKeyList(ORV_viewportBase& screen, int font, int size);
