// Asks the X server of $DISPLAY, over a connection of its own, whether a
// window with a given title is mapped: what the user would see on the screen.
#pragma once

namespace testsupport {

// False also when no X server answers.
bool xServerShowsWindowTitled(const char* title);

}  // namespace testsupport
