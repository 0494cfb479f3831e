#!/usr/bin/env bash
# Installs the Debian packages that are missing, configures the build in
# build/ (optimised with the profile of a training run) and builds:
#   scripts/setup.sh run    what building and running the show needs; builds the program only
#   scripts/setup.sh test   that and what the tests and tools need; builds everything
#   scripts/setup.sh fuzz   that and clang with its libFuzzer runtime; builds nothing
#                           (scripts/fuzz.sh builds the fuzz targets)
set -euo pipefail
cd "$(dirname "$0")/.."
PURPOSE="${1:-test}"

# What building and running the show needs.
RUN_PACKAGES=(
  build-essential cmake pkg-config
  libsdl1.2-dev libfreetype-dev libopenmpt-dev libfltk1.3-dev libpng-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
# What the tests, the tools and the data scripts need besides (ffmpeg, GNU
# parallel and rsync also for scripts/farm-capture.sh; openssh-server lets
# the farm's test log in to this machine over ssh).
TEST_PACKAGES=(
  googletest libgtest-dev
  xvfb xauth imagemagick fonts-dejavu-core
  xdotool x11-utils                   # the viewer's keys sent to a real window, and its size read back
  ffmpeg parallel rsync openssh-client openssh-server
  man-db                              # the manual page's test reads it back with man -l
  desktop-file-utils appstream        # the desktop entry's and the metadata's validators
  dpkg-dev                            # cpack -G DEB: dpkg-shlibdeps finds the package's dependencies
)
# What the fuzz targets need besides.
FUZZ_PACKAGES=(clang libclang-rt-dev)

case "$PURPOSE" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  fuzz) PACKAGES=("${RUN_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
  *)
    echo "usage: scripts/setup.sh run|test|fuzz" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

[ "$PURPOSE" = fuzz ] && exit 0

# The program is optimised with the profile of a training run: an instrumented
# build in build/training renders a few frames of every scene headless, with
# two threads and then with one at the size people watch, and writes
# build/profile (again only when that build changed).
TRAINING=build/training
PROFILE="$PWD/build/profile"
cmake -S . -B "$TRAINING" -DCMAKE_BUILD_TYPE=Release -DORVANEL_TESTS=OFF -DORVANEL_PROFILE_GENERATE="$PROFILE"
cmake --build "$TRAINING" -j"$(nproc)" --target orvanel2
if [ ! -f "$PROFILE/stamp" ] || [ "$TRAINING/orvanel2" -nt "$PROFILE/stamp" ]; then
  rm -rf "$PROFILE"
  for run in "4 320x240 2" "6 640x480 1"; do
    read -r frames size threads <<<"$run"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$TRAINING/orvanel2" --benchmark --frames "$frames" \
      --resolution "$size" --threads "$threads" --data data >/dev/null
  done
  touch "$PROFILE/stamp"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANEL_PROFILE_USE="$PROFILE"
if [ "$PURPOSE" = run ]; then
  cmake --build build -j"$(nproc)" --target orvanel2
else
  cmake --build build -j"$(nproc)"
fi
