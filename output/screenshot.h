// One frame of the show as a PNG file, drawn headless by the show's own
// frame code at the asked moment.
#pragma once

#include "show/settings.h"

// Opens the show headless for options, draws the frame at
// options.screenshotMs and writes its pixels to options.screenshotPath.
// Returns the exit status: 0 when written; 1 when the show could not start
// or the file cannot be written (with a message box).
int runScreenshot(const DemoOptions& options);
