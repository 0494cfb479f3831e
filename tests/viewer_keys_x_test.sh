#!/usr/bin/env bash
# The live show on a real X server (its own virtual one, 1280x720), driven
# as a viewer would with xdotool: F11 switches between the window and full
# screen and back, a dragged window shows the picture scaled into it, H shows
# and hides the list of keys over a paused frame, and with music on but no
# sound device the show draws from its first second with a notice over the
# picture that is gone a few seconds later, the problem said once on
# standard error.
#   tests/viewer_keys_x_test.sh PROGRAM SOURCE SCRATCH
set -euo pipefail
program="$1" source="$2" scratch="$3"
for tool in xvfb-run xdotool xwininfo import compare; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
rm -rf "$scratch"
mkdir -p "$scratch"

if [ -z "${VIEWER_KEYS_INNER:-}" ]; then
  # Run again inside a virtual X server of a known size; SDL on X11.
  unset SDL_VIDEODRIVER
  exec env VIEWER_KEYS_INNER=1 xvfb-run -a -s '-screen 0 1280x720x24' bash "$0" "$@"
fi
unset SDL_VIDEODRIVER

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# The show's window (waits for it), and its size as "WxH".
window() { xdotool search --sync --name "^Orvanel II$" | head -1; }
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# Pixels that differ between two screenshots.
differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# Waits up to 20 s for the window's size to become $2.
await_size() {
  for _ in $(seq 200); do
    [ "$(size "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the window is $(size "$1"), not $2, after $3"
}

# Waits up to 20 s for a screenshot of the window that differs from $2 by
# more than $3 pixels (more: "gt") or by none ("same"), kept in $4.
await_shot() {
  for _ in $(seq 100); do
    import -window "$1" "$4"
    local n
    n=$(differ "$2" "$4")
    if [ "$3" = same ]; then [ "$n" = 0 ] && return 0; else [ "$n" -gt "$3" ] && return 0; fi
    sleep 0.2
  done
  return 1
}

start() {
  "$program" --data "$source/data" --no-dialog --windowed --resolution 320x180 --start 100000 "$@" \
    >"$scratch/out.txt" 2>"$scratch/err.txt" &
  pid=$!
  id=$(window)
  xdotool windowfocus --sync "$id"
}
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
}

# F11 and back, then a dragged window.
start --no-music
await_size "$id" 320x180 "opening"
xdotool key F11
await_size "$id" 1280x720 "F11"
xdotool key F11
await_size "$id" 320x180 "F11 again"
xdotool key alt+Return
await_size "$id" 1280x720 "Alt+Enter"
xdotool key alt+Return
await_size "$id" 320x180 "Alt+Enter again"
xdotool windowsize "$id" 640 360
await_size "$id" 640x360 "resizing"
xdotool key space
# Paused once two frames in a row are the same.
import -window "$id" "$scratch/resized.png"
for attempt in 1 2 3 4 5; do
  await_shot "$id" "$scratch/resized.png" same "$scratch/paused.png" && break
  [ "$attempt" = 5 ] && fail "the paused frame keeps changing"
  cp "$scratch/paused.png" "$scratch/resized.png"
done
# Scaled in, not left black: the scene fills the window.
dark=$(convert "$scratch/resized.png" -threshold 2% -format "%[fx:round((1-mean)*w*h)]" info:)
[ "$dark" -lt $((640 * 360 / 4)) ] || fail "the resized window is mostly black ($dark dark pixels)"

# The key list over the paused frame, on and off.
xdotool key h
await_shot "$id" "$scratch/paused.png" 5000 "$scratch/keys.png" || fail "H shows no list"
xdotool key h
await_shot "$id" "$scratch/paused.png" same "$scratch/nokeys.png" || fail "H again leaves the list on the picture"
stop

# Music wanted, no sound device: the show draws (no box waits), with a
# notice over its first seconds.
SDL_AUDIODRIVER=no-such-driver start
for _ in $(seq 150); do
  import -window "$id" "$scratch/first.png"
  lit=$(convert "$scratch/first.png" -threshold 2% -format "%[fx:round(mean*w*h)]" info:)
  [ "$lit" -gt 1000 ] && break
  sleep 0.2
done
[ "$lit" -gt 1000 ] || fail "no frame drawn in 30 s"
xdotool key space
import -window "$id" "$scratch/notice.png"
sleep 7
import -window "$id" "$scratch/after.png"
stop
noticed=$(differ "$scratch/notice.png" "$scratch/after.png")
[ "$noticed" -gt 500 ] || fail "no notice over the picture ($noticed pixels changed)"
grep -q "frames shown" "$scratch/err.txt" || fail "no closing line: $(cat "$scratch/err.txt")"
[ "$(grep -c "No sound device could be used" "$scratch/err.txt")" = 1 ] || fail "the problem is not said once"
frames=$(sed -n 's/.*orvanel2: \([0-9]*\) frames shown.*/\1/p' "$scratch/err.txt")
echo "F11, Alt+Enter, resizing, H and the notice behave; $frames frames shown in the notice's run"
