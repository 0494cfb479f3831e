#!/usr/bin/env bash
# Rebuilds every file of data/ that the project makes itself: builds the
# generators in tools/ and runs them (images, camera paths, music), then
# copies the font and its licence. The result is identical to what is
# committed. The path generator checks each path it writes and prints its
# figures (turn, speed, clearance, framing).
set -euo pipefail
cd "$(dirname "$0")/.."

FONT_DIR=/usr/share/fonts/truetype/dejavu
FONT=DejaVuSans-Bold.ttf
FONT_LICENCE=/usr/share/doc/fonts-dejavu-core/copyright

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j2 --target make_images make_music make_paths

mkdir -p data
build/tools/make_images data
build/tools/make_paths data
build/tools/make_music data/9.zdf
cp "$FONT_DIR/$FONT" data/8.zdf
cp "$FONT_LICENCE" data/8.zdf.LICENSE
echo "data/ rebuilt"
