// Asks the X server of $DISPLAY, over a connection of its own, about a mapped
// window with a given title: what the user and the desktop would see.
#pragma once

#include <string>

namespace testsupport {

// What the window manager reads from a window.
struct XWindowLook {
    bool shown = false;              // a mapped top-level window has the title
    std::string instance;            // WM_CLASS: the instance half
    std::string className;           // and the class half
    bool iconPixmap = false;         // WM_HINTS carries an icon pixmap
    bool iconMask = false;           // and its mask
    unsigned long netIconWidth = 0;  // _NET_WM_ICON's first image, 0 without one
    unsigned long netIconHeight = 0;
};

// The first mapped top-level window titled so; nothing shown also when no X
// server answers.
XWindowLook xServerWindowTitled(const char* title);

// False also when no X server answers.
inline bool xServerShowsWindowTitled(const char* title) { return xServerWindowTitled(title).shown; }

}  // namespace testsupport
