#!/usr/bin/env bash
# The show for web browsers: installs Debian's emscripten and the sources of
# the libraries the show links, builds those libraries once with emcc into a
# cache, builds the show to WebAssembly twice (threaded and single-threaded)
# and writes a static site that any web server can host.
#   scripts/web.sh            build the site into build-web/site/
#   scripts/web.sh --serve    build it, then serve it on http://localhost:PORT/
#                             with the cross-origin isolation headers
#   scripts/web.sh --deps     install and build the dependencies only
# Environment: ORVANEL_WEB_CACHE (default build-web/cache) holds the library
# sources and builds; ORVANEL_WEB_PORT (default 8036) the port of --serve.
set -euo pipefail
cd "$(dirname "$0")/.."
TOP="$PWD"
MODE="${1:-build}"
OUT="$TOP/build-web"
CACHE="${ORVANEL_WEB_CACHE:-$OUT/cache}"
PREFIX="$CACHE/prefix"
SITE="$OUT/site"
JOBS=2
mkdir -p "$CACHE" "$PREFIX"

# ---- Debian's packages: emscripten, and for the test Chromium and the
# DevTools protocol's client. Only what is missing is installed.
PACKAGES=(emscripten chromium python3-websocket dpkg-dev cmake)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# emcc 3.1.6 with a newer node: node's own fetch breaks emscripten's loader,
# and its optimizer finds its modules under /usr/share/nodejs.
export NODE_OPTIONS="--no-experimental-fetch"
export NODE_PATH="/usr/share/nodejs"
# Pictures are the contract, as in the native build: no fused multiply-add.
export CFLAGS="-O3 -pthread -ffp-contract=off"
export CXXFLAGS="$CFLAGS"

# ---- The libraries' sources from Debian (a deb-src line for the same mirror).
need_sources() {
  if ! apt-get source --print-uris "$1" >/dev/null 2>&1; then
    local list=/etc/apt/sources.list.d/orvanel-web-src.sources
    if [ ! -f "$list" ]; then
      echo "Adding the source packages of Debian's mirror ($list)"
      local uris suites
      uris=$(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | cut -d' ' -f2-)
      suites=$(grep -h '^Suites:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | cut -d' ' -f2-)
      [ -n "$uris" ] || uris="http://deb.debian.org/debian"
      [ -n "$suites" ] || suites="$(. /etc/os-release && echo "$VERSION_CODENAME")"
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uris" "$suites" | $SUDO tee "$list" >/dev/null
    fi
    $SUDO apt-get update
  fi
}

# Unpacks the Debian source of package into $CACHE/src/<package> (once) and
# prints that folder.
fetch_source() {
  local package="$1" dir="$CACHE/src/$1"
  if [ ! -f "$dir/.unpacked" ]; then
    need_sources "$package" >&2
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source --only-source "$package") >&2
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

built() { [ -f "$PREFIX/.built-$1" ]; }
mark() { touch "$PREFIX/.built-$1"; }

if ! built zlib; then
  src=$(fetch_source zlib)
  echo "Building zlib ($src)"
  (cd "$src" && make distclean >/dev/null 2>&1 || true
   cd "$src" && emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j$JOBS libz.a && emmake make install)
  mark zlib
fi

if ! built libpng; then
  src=$(fetch_source libpng1.6)
  echo "Building libpng ($src)"
  rm -rf "$CACHE/build/libpng" && mkdir -p "$CACHE/build/libpng"
  (cd "$CACHE/build/libpng" && emconfigure "$src/configure" --prefix="$PREFIX" --host=wasm32-unknown-emscripten \
      --disable-shared --enable-static --with-zlib-prefix="$PREFIX" \
      CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" \
   && emmake make -j$JOBS && emmake make install)
  mark libpng
fi

if ! built freetype; then
  src=$(fetch_source freetype)
  echo "Building FreeType ($src)"
  rm -rf "$CACHE/build/freetype" && mkdir -p "$CACHE/build/freetype"
  (cd "$CACHE/build/freetype" && emcmake cmake "$src" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON -DCMAKE_C_FLAGS="$CFLAGS" \
   && cmake --build . -j$JOBS && cmake --install .)
  mark freetype
fi

if ! built libopenmpt; then
  src=$(fetch_source libopenmpt)
  echo "Building libopenmpt ($src)"
  # Its config.sub predates the wasm32 target: teach it emscripten's triple
  # (that triple as it is, everything else as before).
  for sub in $(find "$src" -name config.sub); do
    if ! grep -q wasm32-unknown-emscripten "$sub"; then
      mv "$sub" "$sub.orig"
      printf '#!/bin/sh\n[ "$1" = wasm32-unknown-emscripten ] && { echo "$1"; exit 0; }\nexec /bin/sh "$0.orig" "$@"\n' >"$sub"
      chmod +x "$sub"
    fi
  done
  rm -rf "$CACHE/build/libopenmpt" && mkdir -p "$CACHE/build/libopenmpt"
  (cd "$CACHE/build/libopenmpt" && emconfigure "$src/configure" --prefix="$PREFIX" --host=wasm32-unknown-emscripten \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
      --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile --without-zlib \
      --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac \
   && emmake make -j$JOBS && emmake make install)
  mark libopenmpt
fi
[ "$MODE" = --deps ] && exit 0

# ---- The show, threaded and single-threaded.
for variant in threaded single; do
  threads=ON
  [ $variant = single ] && threads=OFF
  emcmake cmake -S web -B "$OUT/$variant" -DCMAKE_BUILD_TYPE=Release -DORVANEL_WEB_THREADS=$threads \
    -DORVANEL_WEB_PREFIX="$PREFIX" >/dev/null
  cmake --build "$OUT/$variant" -j$JOBS
done

# ---- The site: the page, its scripts, both builds and the data.
rm -rf "$SITE.new" && mkdir -p "$SITE.new"
cp web/site/* "$SITE.new/"
for variant in threaded single; do
  for f in "$OUT/$variant"/orvanel2-$variant.{js,wasm,worker.js}; do
    [ -f "$f" ] && cp "$f" "$SITE.new/"
  done
done
cp "$OUT/threaded/orvanel2-data.data" "$OUT/threaded/orvanel2-data.js" "$SITE.new/"
rm -rf "$SITE" && mv "$SITE.new" "$SITE"
echo "The site: $SITE ($(du -sh "$SITE" | cut -f1); compressed $(tar -C "$SITE" -cf - . | gzip -9 | wc -c) bytes)"

if [ "$MODE" = --serve ]; then
  exec python3 web/serve.py "$SITE" "${ORVANEL_WEB_PORT:-8036}"
fi
