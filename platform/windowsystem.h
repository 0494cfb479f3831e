// Whether windows can be shown: the options dialog and the message boxes
// need an X display.
#pragma once

#include <string>

// True only where the show itself uses X: SDL's video driver is left to SDL
// or set to x11 (not dummy for the headless runs, nor any other driver),
// $DISPLAY is set and the display opens. The display is tried once.
bool windowSystemAvailable();

// Why the show could not open a window, in a few words ("DISPLAY is not set",
// "cannot open display :3"); empty when it can. A video driver named in
// SDL_VIDEODRIVER is the user's choice and is never second-guessed.
std::string missingDisplayCause();

// Holds SDL to its X11 video driver unless SDL_VIDEODRIVER names one: SDL 1.2
// would otherwise fall back to a text-mode driver where X is missing.
void keepSdlOnX11();

// Refresh rate of the X display in frames per second, as its RandR
// extension reports it; 0 when it is not known (no display, no RandR).
int displayRefreshRate();
