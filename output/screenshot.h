// One frame of the show as a PNG file, drawn headless by the run's own frame
// code with the clock standing still at the asked moment.
#pragma once

class DemoRun;

// Start-up, the single frame at options.screenshotMs drawn by the frame code
// of the loop, its pixels written to options.screenshotPath, shutdown. Returns
// the run's exit status: 1 with a message box when the file cannot be written.
int runScreenshot(DemoRun& run);
