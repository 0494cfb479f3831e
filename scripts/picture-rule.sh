#!/usr/bin/env bash
# Holds a new program's pictures against an old program's by the picture
# rule (output/picturerule.h, README "Tests"):
#
#   scripts/picture-rule.sh OLD_PROGRAM NEW_PROGRAM OUTDIR
#
# Both programs take screenshots (--screenshot MS FILE.png, one thread each,
# two at a time) at 640x480 and 1920x1080 of the golden moments (the table
# of tests/golden_frames_test.cpp) and of two moments inside every scene
# window (show/show_table.cpp: the middles of its halves), into
# OUTDIR/old/WxH/ and OUTDIR/new/WxH/; build/tools/compare_pictures compares
# each pair, prints its figures and writes the difference pictures into
# OUTDIR/diff/WxH/ (the old picture dimmed, pixels more than 16 levels apart
# in magenta, more than 4 in yellow). Then both programs run
# --benchmark --reference, and in no scene may the new program's share of
# pixels more than 8 levels from the reference exceed the old one's by more
# than 0.1 percentage points.
#
# The programs run from the top of this repository, where data/ is.
# Environment: COMPARE_PICTURES (the comparing tool, default
# build/tools/compare_pictures), BENCHMARK_FRAMES (frames per scene for the
# benchmark, default 3), BENCHMARK_RESOLUTION (default 640x480).
#
# Exit status: 0 when every pair passes and no scene got worse, 1 when one
# fails, 2 on an error (a program or the tool could not run, bad pictures).
set -euo pipefail

die() {
  echo "picture-rule: $*" >&2
  exit 2
}

[ $# -eq 3 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
OLD_PROGRAM="$(absolute "$1")"
NEW_PROGRAM="$(absolute "$2")"
outdir="$(absolute "$3")"
compare="$(absolute "${COMPARE_PICTURES:-$here/build/tools/compare_pictures}")"
benchmark_frames="${BENCHMARK_FRAMES:-3}"
benchmark_resolution="${BENCHMARK_RESOLUTION:-640x480}"
sizes=(640x480 1920x1080)
for program in "$OLD_PROGRAM" "$NEW_PROGRAM" "$compare"; do
  [ -x "$program" ] || die "$program is no program (build compare_pictures, or name it in COMPARE_PICTURES)"
done

# The moments: the golden frames' table, and the middles of the two halves
# of every scene window (windowMoments(window, 2) of show/show_table.h).
mapfile -t golden < <(sed -nE 's/^ *\{([0-9]+), ".*/\1/p' "$here/tests/golden_frames_test.cpp")
[ "${#golden[@]}" -eq 14 ] || die "found ${#golden[@]} golden moments in tests/golden_frames_test.cpp, not 14"
show_end="$(sed -nE 's/^constexpr int SHOW_END_MS = ([0-9]+);.*/\1/p' "$here/show/show_table.h")"
mapfile -t windows < <(sed -nE 's/^ *\{"[a-z-]+", [^,]+, ([0-9]+), ([0-9A-Z_]+)\},.*/\1 \2/p' \
  "$here/show/show_table.cpp" | sed "s/SHOW_END_MS/$show_end/")
[ "${#windows[@]}" -eq 6 ] || die "found ${#windows[@]} scene windows in show/show_table.cpp, not 6"
moments=("${golden[@]}")
for window in "${windows[@]}"; do
  read -r start end <<<"$window"
  moments+=($((start + (end - start) / 4)) $((start + 3 * (end - start) / 4)))
done
mapfile -t moments < <(printf '%s\n' "${moments[@]}" | sort -nu)

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy OLD_PROGRAM NEW_PROGRAM outdir
cd "$here"

# One screenshot: which program (old, new), its size and moment (run by xargs).
# shellcheck disable=SC2317
shoot() {
  local program="$OLD_PROGRAM"
  [ "$1" = new ] && program="$NEW_PROGRAM"
  local file
  file="$outdir/$1/$2/$(printf '%06d' "$3").png"
  rm -f "$file"  # no picture of an earlier run stands in for one not taken
  if ! "$program" --threads 1 --resolution "$2" --screenshot "$3" "$file" >"$file.log" 2>&1; then
    echo "picture-rule: the $1 program failed at $3 ms ($2), see $file.log" >&2
    return 1
  fi
  rm -f "$file.log"
}
export -f shoot

for size in "${sizes[@]}"; do mkdir -p "$outdir/old/$size" "$outdir/new/$size" "$outdir/diff/$size"; done
echo "picture-rule: ${#moments[@]} moments at ${sizes[*]}, old and new program"
for size in "${sizes[@]}"; do
  for ms in "${moments[@]}"; do printf '%s %s %s\n' old "$size" "$ms" new "$size" "$ms"; done
done | xargs -P 2 -L 1 bash -c 'shoot "$@"' shoot || die "screenshots failed"

status=0
summary=()
for size in "${sizes[@]}"; do
  echo
  echo "== $size"
  set +e
  "$compare" "$outdir/old/$size" "$outdir/new/$size" "$outdir/diff/$size" | tee "$outdir/compare-$size.txt"
  result=${PIPESTATUS[0]}
  set -e
  [ "$result" -le 2 ] || result=2
  [ "$result" -gt "$status" ] && status=$result
  summary+=("$size: $(tail -n 1 "$outdir/compare-$size.txt")")
done

# The benchmark's table "Adaptive against reference": a scene per line, its
# share of pixels more than 8 levels apart last.
echo
echo "== --benchmark --reference --frames $benchmark_frames --resolution $benchmark_resolution"
declare -A benchmark_pid
for which in old new; do
  program="$OLD_PROGRAM"
  [ "$which" = new ] && program="$NEW_PROGRAM"
  "$program" --benchmark --reference --frames "$benchmark_frames" --resolution "$benchmark_resolution" \
    --threads 1 >"$outdir/benchmark-$which.txt" 2>"$outdir/benchmark-$which.log" &
  benchmark_pid[$which]=$!
done
for which in old new; do
  wait "${benchmark_pid[$which]}" || die "the $which program's benchmark failed, see $outdir/benchmark-$which.log"
done
shares() {
  awk '/^Adaptive against reference/ { table = 1; skip = 2; next }
       table && skip > 0 { skip--; next }
       table && NF >= 4 { name = $1; for (i = 2; i <= NF - 3; i++) name = name " " $i; print name "\t" $NF }
       table && NF == 0 { table = 0 }' "$1"
}
set +e
awk -F '\t' '
  FNR == NR { old[$1] = $2; next }
  {
    if (!($1 in old)) { printf "%-18s only in the new program'"'"'s report\n", $1; bad = 1; next }
    change = $2 - old[$1]
    verdict = change > 0.1 + 1e-9 ? "worse by more than 0.1 points" : "passes"
    if (change > 0.1 + 1e-9) worse = 1
    printf "%-18s pixels > 8: %6.2f %% (old) %6.2f %% (new) %+6.2f: %s\n", $1, old[$1], $2, change, verdict
    n++
  }
  END { if (n == 0 || bad) exit 2; exit worse }' \
  <(shares "$outdir/benchmark-old.txt") <(shares "$outdir/benchmark-new.txt") | tee "$outdir/benchmark.txt"
result=${PIPESTATUS[0]}
set -e
[ "$result" -gt "$status" ] && status=$result
if [ "$result" -eq 0 ]; then
  summary+=("benchmark: no scene more than 0.1 points worse")
elif [ "$result" -eq 1 ]; then
  summary+=("benchmark: a scene got worse by more than 0.1 points")
else
  summary+=("benchmark: the reports could not be compared")
fi

echo
echo "== summary (pictures and figures in $outdir)"
printf '%s\n' "${summary[@]}"
case "$status" in
  0) echo "picture rule: passes" ;;
  1) echo "picture rule: fails" ;;
  *) echo "picture rule: bad input or an error" ;;
esac
exit "$status"
