// Orvanel II: reads the command line, then runs the show or renders one
// frame of it into a PNG file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/benchmark.h"
#include "app/demo.h"
#include "app/options.h"

namespace {
constexpr int EXIT_USAGE = 2;  // bad command line
}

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

    if (options.benchmark) return runBenchmark(options);
    if (options.screenshot) {
        // Headless: no window, no sound.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options.music = false;
        options.windowed = true;
        options.showDialog = false;
        DemoRun run(options);
        return run.runScreenshot();
    }
    return runDemo(options);
}
