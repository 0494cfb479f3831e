// Asks the X server of $DISPLAY, over a connection of its own, whether a
// window with a given title is mapped: what the user would see on the screen.
#pragma once

class Fl_Window;

namespace testsupport {

// False also when no X server answers.
bool xServerShowsWindowTitled(const char* title);

// True when FLTK's own X connection has the keyboard focus on this window.
bool keyboardFocusIsOn(const Fl_Window* window);

}  // namespace testsupport
