// Orvanel II: reads the command line, then runs the show, renders one frame
// of it into a PNG file, measures it or records it into a video file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/datasearch.h"
#include "app/dialog.h"
#include "app/options.h"
#include "app/startshow.h"
#include "core/datafolder.h"
#include "output/benchmark.h"
#include "output/capture.h"
#include "output/screenshot.h"
#include "platform/messagebox.h"
#include "platform/windowsystem.h"

namespace {
constexpr int EXIT_USAGE = 2;       // bad command line
constexpr int EXIT_NO_DATA = 1;     // the show's data is nowhere to be found
constexpr int EXIT_NO_DISPLAY = 1;  // the show needs a window and there is no display
}  // namespace

int main(int argc, char** argv) {
    DemoOptions options;
    std::string out, err;
    switch (parseOptions(argc, argv, options, out, err)) {
        case ParseResult::Exit:
            std::fputs(out.c_str(), stdout);
            return 0;
        case ParseResult::Error:
            std::fputs(err.c_str(), stderr);
            return EXIT_USAGE;
        case ParseResult::Run:
            break;
    }

    // The show and the dialog need a display; the jobs that draw no window do not.
    const bool headless =
        options.screenshot || options.benchmark || !options.capturePath.empty() || !options.musicOnlyPath.empty();
    if (!headless) {
        const std::string cause = missingDisplayCause();
        if (!cause.empty()) {
            std::fprintf(stderr,
                         "orvanel2: no display found (%s); --screenshot, --capture and --music-only work without one\n",
                         cause.c_str());
            return EXIT_NO_DISPLAY;
        }
        keepSdlOnX11();
    }

    // Every run reads the show's data: find it first.
    std::string folder, message;
    if (!locateData(options.dataFolder, dataSearchOrder(programFolder()), folder, message)) {
        // Started from a desktop there may be no terminal to read it in: a box says it too.
        if (options.showDialog && !headless && windowSystemAvailable()) {
            std::string text = message;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            showFatalMessage(text.c_str(), "Error");
        } else {
            std::fputs(message.c_str(), stderr);
        }
        return EXIT_NO_DATA;
    }
    setDataFolder(folder);

    // The headless jobs draw the show without a window.
    if (options.benchmark) return runBenchmark(options);
    if (!options.capturePath.empty()) return runCapture(options);
    if (!options.musicOnlyPath.empty()) return writeCaptureMusic(options);
    if (options.screenshot) return runScreenshot(options);
    if (!options.showDialog) return startShow(options);

    // The options dialog is the main window: Start runs the show inside it.
    if (!windowSystemAvailable()) {
        std::fputs("orvanel2: no display for the options dialog; starting with the command-line options\n", stderr);
        options.showDialog = false;
        return startShow(options);
    }
    COrvanelIIDlg dialog(options);
    dialog.doModal();
    return dialog.showStatus;
}
