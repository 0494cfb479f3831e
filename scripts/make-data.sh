#!/usr/bin/env bash
# Rebuilds every file of data/ that the project makes itself: builds the
# generators in tools/ and runs them (images, music), then copies the font
# and its licence. The result is identical to what is committed.
# Camera paths (data/10.zdf .. 15.zdf) come from the path generators.
set -euo pipefail
cd "$(dirname "$0")/.."

FONT_DIR=/usr/share/fonts/truetype/dejavu
FONT=DejaVuSans-Bold.ttf
FONT_LICENCE=/usr/share/doc/fonts-dejavu-core/copyright

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j2 --target make_images make_music make_paths_a make_paths_b

mkdir -p data
build/tools/make_images data
# Camera paths of the intro, "Rarav Ovuvazuzi" and "Redud Izud".
build/tools/make_paths_a data
build/tools/make_music data/9.zdf
# Camera paths of "Executive Toy", "Cliche" and "Divevaz Odazodi".
build/tools/make_paths_b data
cp "$FONT_DIR/$FONT" data/8.zdf
cp "$FONT_LICENCE" data/8.zdf.LICENSE
echo "data/ rebuilt"
