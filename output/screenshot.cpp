#include "output/screenshot.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "display/viewport_sdl.h"
#include "output/pngwriter.h"
#include "platform/messagebox.h"
#include "show/demo.h"

int runScreenshot(DemoRun& run) {
    // The clock stands still at the asked moment.
    run.options.startMs = run.options.screenshotMs;
    run.clock = [] { return 0u; };
    if (run.startUp()) {
        run.drawFrame();
        ORV_viewportSDL& viewport = *run.viewport;
        SDL_Surface* screen = viewport.screen;
        viewport.lock();
        std::string reason;
        const bool written = writePng(run.options.screenshotPath.c_str(), static_cast<const uint32_t*>(screen->pixels),
                                      viewport.width, viewport.height, screen->pitch, &reason);
        viewport.unlock();
        if (!written) {
            const std::string text = "Couldn't write " + run.options.screenshotPath + ": " + reason;
            showMessageBox(text.c_str(), "Error", MessageIcon::Error);
            run.exitStatus = 1;
        }
    }
    run.shutDown();
    return run.exitStatus;
}
