// Whether windows can be shown: the options dialog and the message boxes
// need an X display.
#pragma once

// True only where the show itself uses X: SDL's video driver is left to SDL
// or set to x11 (not dummy for the headless runs, nor any other driver),
// $DISPLAY is set and the display opens. The display is tried once.
bool windowSystemAvailable();
