/*
 * Opens the show, draws the frame at options.screenshotMs and passes its pixels with their row
 * pitch to the PNG writer; a failed write reaches the user as a message box.
 */
#include "output/screenshot.h"

#include <string>

#include "output/pngwriter.h"
#include "platform/messagebox.h"
#include "show/show.h"

int runScreenshot(const DemoOptions& options) {
    Show show;
    if (!show.open(options)) return 1;
    show.drawFrame(options.screenshotMs);
    const Picture picture = show.picture();
    std::string reason;
    if (!writePng(options.screenshotPath.c_str(), picture.pixels, picture.width, picture.height, picture.pitch,
                  &reason)) {
        const std::string text = "Couldn't write " + options.screenshotPath + ": " + reason;
        showMessageBox(text.c_str(), "Error", MessageIcon::Error);
        return 1;
    }
    return 0;
}
