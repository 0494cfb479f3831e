#!/usr/bin/env bash
# Sets up, builds and runs every test. SDL runs on its dummy drivers; the
# dialog and message-box tests get a virtual X server when xvfb-run exists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd build
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
