#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer with the address and
# undefined-behaviour sanitizers) into build-fuzz/ and runs each for SECONDS,
# one after the other, at low priority. Each target's corpus starts from the
# data files it reads (build-fuzz/corpus/NAME keeps growing between runs);
# inputs that crash land in build-fuzz/artifacts/NAME/. Prints per target the
# executions, the crashes and the peak memory.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: tga heightmap camerapath font module
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [tga|heightmap|camerapath|font|module ...]" >&2
  exit 2
fi
SECONDS_EACH=$1
shift
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(tga heightmap camerapath font module)

# clang and its libFuzzer runtime.
scripts/setup.sh fuzz
CLANG=""
for c in clang++ clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then CLANG=$(command -v "$c"); break; fi
done
if [ -z "$CLANG" ]; then
  echo "fuzz.sh: clang++ is needed (Debian: clang libclang-rt-dev)" >&2
  exit 1
fi
CC_FOR=${CLANG/clang++/clang}

# The seeds: the show's own files that each reader reads.
seeds() {
  case "$1" in
    tga) echo data/1.zdf data/2.zdf data/3.zdf data/5.zdf data/6.zdf data/7.zdf ;;
    heightmap) echo data/4.zdf ;;
    camerapath) echo data/10.zdf data/11.zdf data/12.zdf data/13.zdf data/14.zdf data/15.zdf ;;
    font) echo data/8.zdf ;;
    module) echo data/9.zdf ;;
    *) return 1 ;;
  esac
}
for t in "${TARGETS[@]}"; do
  seeds "$t" >/dev/null || { echo "fuzz.sh: unknown target $t" >&2; exit 2; }
done

BUILD=build-fuzz
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_FUZZ=ON -DORVANEL_TESTS=OFF \
  -DCMAKE_C_COMPILER="$CC_FOR" -DCMAKE_CXX_COMPILER="$CLANG" >/dev/null
build_targets=()
for t in "${TARGETS[@]}"; do build_targets+=("fuzz_$t"); done
nice cmake --build "$BUILD" -j2 --target "${build_targets[@]}"

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
summary=()
status=0
for t in "${TARGETS[@]}"; do
  corpus=$BUILD/corpus/$t
  artifacts=$BUILD/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  for s in $(seeds "$t"); do cp -n "$s" "$corpus/seed-$(basename "$s")"; done
  log=$BUILD/fuzz-$t.log
  echo "fuzz.sh: $t for ${SECONDS_EACH}s (log: $log)"
  set +e
  nice "$BUILD/fuzz/fuzz_$t" "$corpus" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" -rss_limit_mb=2048 -max_len=1048576 >"$log" 2>&1
  code=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  crashes=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \) | wc -l)
  [ "$code" -eq 0 ] || status=1
  summary+=("$(printf '%-11s executions %-10s crashes %-3s peak memory %s MB  (exit %s)' \
    "$t" "${runs:-?}" "$crashes" "${peak:-?}" "$code")")
done
echo
printf '%s\n' "${summary[@]}"
exit $status
