#!/usr/bin/env bash
# Sets up, builds and runs every test. SDL runs on its dummy drivers; the
# dialog and message-box tests get a virtual X server when xvfb-run exists.
#   scripts/test.sh          the tests; the web build's test is skipped unless its toolchain is set up
#   scripts/test.sh --web    also sets up the web toolchain (scripts/web.sh --deps: emscripten,
#                            Chromium, the libraries built with emcc; 15 minutes of processor time the first
#                            time) and runs the web build's test (ORVANEL_WEB_TEST=1 does the same)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --web ]; then
  export ORVANEL_WEB_TEST=1
fi
scripts/setup.sh test
if [ "${ORVANEL_WEB_TEST:-}" = 1 ]; then
  scripts/web.sh --deps
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd build
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
