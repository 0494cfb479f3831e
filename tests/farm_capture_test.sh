#!/usr/bin/env bash
# The farm's join is exact: 3 s at 320x240 and 10 fps recorded as three
# parts by scripts/farm-capture.sh with two local job slots, joined without
# re-encoding, decodes frame for frame to the same pixels as the capture made
# in one run, with as many frames and the same sound, sample for sample.
# On the way: a part that fails once is retried, a part that keeps failing
# stops the join (nothing is written), and the run made again makes only the
# missing part.
#   tests/farm_capture_test.sh PROGRAM SOURCE SCRATCH
set -euo pipefail
program="$1" source="$2" scratch="$3"
for tool in parallel ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
rm -rf "$scratch"
mkdir -p "$scratch"
stretch=(--resolution 320x240 --fps 10 --start 60000 --end 63000)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The whole capture in one run.
"$program" --data "$source/data" --capture "$scratch/single.mkv" --lossless --threads 1 "${stretch[@]}" 2>/dev/null

# A program that fails part 1 (frames 10:20) once and part 2 (20:30) always.
cat >"$scratch/flaky" <<FLAKY
#!/usr/bin/env bash
for a in "\$@"; do
  [ "\$a" = 20:30 ] && exit 3
  if [ "\$a" = 10:20 ] && [ ! -f "$scratch/failed-once" ]; then touch "$scratch/failed-once"; exit 3; fi
done
exec "$program" "\$@"
FLAKY
chmod +x "$scratch/flaky"
farm=("$source/scripts/farm-capture.sh" --data "$source/data" --part-frames 10 --jobs 2 --retries 1
  --work "$scratch/work" "$scratch/farm.mkv" -- "${stretch[@]}")
if "${farm[0]}" --program "$scratch/flaky" "${farm[@]:1}" 2>"$scratch/first.log"; then
  fail "the farm joined although part 2 failed every time"
fi
grep -q "1 of 3 parts are missing (part-00002.mkv)" "$scratch/first.log" || fail "no word of the missing part: $(cat "$scratch/first.log")"
[ ! -e "$scratch/farm.mkv" ] || fail "a join was written while a part was missing"
[ -f "$scratch/failed-once" ] && [ -f "$scratch/work/part-00001.mkv" ] || fail "part 1 was not retried"

# Again with the program that works: only part 2 is made, then the join.
"${farm[0]}" --program "$program" "${farm[@]:1}" 2>"$scratch/second.log" || fail "the farm failed: $(cat "$scratch/second.log")"
[ ! -e "$scratch/work" ] || fail "the work folder was left behind"

frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
pictures() { ffmpeg -nostdin -v error -i "$1" -map 0:v -f framemd5 -pix_fmt bgr0 - | grep -v '^#' | cut -d, -f6; }
sound() { ffmpeg -nostdin -v error -i "$1" -map 0:a -f s16le - | md5sum; }
[ "$(frames "$scratch/single.mkv")" = 30 ] || fail "the single run has $(frames "$scratch/single.mkv") frames, not 30"
[ "$(frames "$scratch/farm.mkv")" = 30 ] || fail "the joined capture has $(frames "$scratch/farm.mkv") frames, not 30"
diff <(pictures "$scratch/single.mkv") <(pictures "$scratch/farm.mkv") >/dev/null ||
  fail "the joined pictures differ from the single run's"
[ "$(pictures "$scratch/farm.mkv" | sort -u | wc -l)" -gt 20 ] || fail "the frames do not move"
[ "$(sound "$scratch/single.mkv")" = "$(sound "$scratch/farm.mkv")" ] || fail "the joined sound differs from the single run's"
samples=$(ffmpeg -nostdin -v error -i "$scratch/farm.mkv" -map 0:a -f s16le - | wc -c)
[ "$samples" = $((3 * 44100 * 4)) ] || fail "the joined sound holds $samples bytes, not 3 s of 16-bit stereo"
echo "joined capture equals the single run: 30 frames, $((samples / 4)) sound frames"
rm -rf "$scratch"
