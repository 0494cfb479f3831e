// The command line read into the show's settings.
#pragma once

#include <string>

#include "show/settings.h"

// Largest --scale.
constexpr int MAX_WINDOW_SCALE = 8;

enum class ParseResult {
    Run,    // options read; run the show
    Exit,   // --help or --version printed; exit with status 0
    Error,  // bad command line, message printed; exit with status 2
};

// Reads argv into options; prints help, version or errors to out/err.
ParseResult parseOptions(int argc, const char* const* argv, DemoOptions& options, std::string& out, std::string& err);
