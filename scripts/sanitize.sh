#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers into
# build-sanitize/ and runs them all, like scripts/test.sh does the normal
# build. Undefined behaviour and memory errors fail the test they happen in;
# so do leaks, except those named in scripts/lsan-suppressions.txt (objects
# that live until the program ends by design). Expects the packages that
# scripts/test.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The sanitizers' settings, also for the program that the build runs (the
# manual page is written from its --help).
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The tests, the program (one test installs and runs it) and the fuzz targets
# (tests replay the data files through them); not the tools.
BUILD=build-sanitize
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target orvanel_engine_tests orvanel_tests orvanel2 compare_pictures \
  fuzz_tga fuzz_heightmap fuzz_camerapath fuzz_font fuzz_module
cd "$BUILD"
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
