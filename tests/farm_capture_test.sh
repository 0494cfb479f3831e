#!/usr/bin/env bash
# The farm's join is exact: 3 s at 320x240 and 15 fps recorded as parts of
# 10 frames (666.7 ms each, not a whole number of milliseconds) by
# scripts/farm-capture.sh, joined without re-encoding, decodes frame for
# frame to the same pixels as the capture made in one run, frame k stamped
# k/fps as there, with the same sound, sample for sample. Everything runs
# without a display: DISPLAY and SDL_VIDEODRIVER are unset.
# On the way, on this machine: a part that fails once is retried, a part
# that keeps failing stops the join (nothing is written) and its cause is on
# the terminal, and the run made again makes only the missing part; a farm
# stopped with Ctrl-C says so, leaves no job running, and goes on when run
# again; without rsync the farm says so in one line before any part starts.
# Over ssh (a private sshd on a high port of this machine, skipped with a
# message where it cannot start): two logins make the parts with --transfer,
# while a host that accepts and never answers and one that refuses are named
# and dropped, and the farm still finishes within a bound.
#   tests/farm_capture_test.sh PROGRAM SOURCE SCRATCH
set -euo pipefail
program="$1" source="$2" scratch="$3"
for tool in parallel ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
unset DISPLAY SDL_VIDEODRIVER
rm -rf "$scratch"
mkdir -p "$scratch"
fps=15
stretch=(--resolution 320x240 --fps "$fps" --start 60000 --end 63000)
frames_in_stretch=45

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
stamps() { ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 "$1"; }
pictures() { ffmpeg -nostdin -v error -i "$1" -map 0:v -f framemd5 -pix_fmt bgr0 - | grep -v '^#' | cut -d, -f6; }
sound() { ffmpeg -nostdin -v error -i "$1" -map 0:a -f s16le - | md5sum; }
# The joined capture equals the single run: frames, their times, pixels and sound.
same_as_single() {
  local joined="$1"
  [ "$(frames "$joined")" = $frames_in_stretch ] || fail "$joined has $(frames "$joined") frames, not $frames_in_stretch"
  # Frame k at k/fps in the file's milliseconds, rounded to the nearest.
  diff <(stamps "$joined") <(awk -v n=$frames_in_stretch -v fps=$fps \
    'BEGIN { for (k = 0; k < n; k++) printf "%d\n", int(k * 1000 / fps + 0.5) }') >/dev/null ||
    fail "the frames of $joined are not at k/fps: $(stamps "$joined" | tr '\n' ' ')"
  diff <(stamps "$scratch/single.mkv") <(stamps "$joined") >/dev/null || fail "$joined's frame times differ from the single run's"
  diff <(pictures "$scratch/single.mkv") <(pictures "$joined") >/dev/null ||
    fail "the pictures of $joined differ from the single run's"
  [ "$(sound "$scratch/single.mkv")" = "$(sound "$joined")" ] || fail "the sound of $joined differs from the single run's"
}

# The whole capture in one run.
"$program" --data "$source/data" --capture "$scratch/single.mkv" --lossless --threads 1 "${stretch[@]}" 2>/dev/null
[ "$(frames "$scratch/single.mkv")" = $frames_in_stretch ] || fail "the single run has $(frames "$scratch/single.mkv") frames"
[ "$(pictures "$scratch/single.mkv" | sort -u | wc -l)" -gt 30 ] || fail "the frames do not move"
samples=$(ffmpeg -nostdin -v error -i "$scratch/single.mkv" -map 0:a -f s16le - | wc -c)
[ "$samples" = $((3 * 44100 * 4)) ] || fail "the single run's sound holds $samples bytes, not 3 s of 16-bit stereo"

# A program that fails part 1 (frames 10:20) once and part 2 (20:30) always.
cat >"$scratch/flaky" <<FLAKY
#!/usr/bin/env bash
for a in "\$@"; do
  [ "\$a" = 20:30 ] && { echo "orvanel2: planted fault in part 2" >&2; exit 3; }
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
grep -q "^farm-capture: 5 parts of up to 10 frames to make;" "$scratch/first.log" ||
  fail "the first line does not count the parts to make: $(head -n 1 "$scratch/first.log")"
# Every failed try is said, with its host and cause: part 1 once, part 2 on both tries.
grep -q "part-00001.mkv failed on $(hostname) (exit 3): no message" "$scratch/first.log" ||
  fail "no word of part 1's failed try: $(cat "$scratch/first.log")"
[ "$(grep -c "part-00002.mkv failed on $(hostname) (exit 3): orvanel2: planted fault in part 2" "$scratch/first.log")" = 2 ] ||
  fail "no word of each try of part 2 and its cause: $(cat "$scratch/first.log")"
grep -q "1 of 5 parts are missing (part-00002.mkv)" "$scratch/first.log" || fail "no word of the missing part: $(cat "$scratch/first.log")"
[ ! -e "$scratch/farm.mkv" ] || fail "a join was written while a part was missing"
[ -f "$scratch/failed-once" ] && [ -f "$scratch/work/part-00001.mkv" ] || fail "part 1 was not retried"

# Again with the program that works: only part 2 is made, then the join.
"${farm[0]}" --program "$program" "${farm[@]:1}" 2>"$scratch/second.log" || fail "the farm failed: $(cat "$scratch/second.log")"
grep -q "^farm-capture: 1 parts of up to 10 frames to make (4 of 5 already in" "$scratch/second.log" ||
  fail "the run again does not count only the missing part: $(head -n 1 "$scratch/second.log")"
[ ! -e "$scratch/work" ] || fail "the work folder was left behind"
same_as_single "$scratch/farm.mkv"
echo "joined capture equals the single run: $frames_in_stretch frames at k/$fps s, $((samples / 4)) sound frames"

# Ctrl-C (SIGINT) after the first part: the farm says it was interrupted and
# how to go on, no job of it runs on, and the same command finishes it.
cat >"$scratch/slow" <<SLOW
#!/usr/bin/env bash
# The pause is waited for in the background: a signal then ends the script at
# once, as it ends the program itself, instead of after the pause.
case " \$* " in *" 0:10 "*) ;; *) sleep 2 & wait \$! ;; esac
exec "$program" "\$@"
SLOW
chmod +x "$scratch/slow"
stopped=("${farm[0]}" --data "$source/data" --part-frames 10 --jobs 1 --work "$scratch/stopped"
  "$scratch/stopped.mkv" -- "${stretch[@]}")
# With job control the farm runs in its own process group, as from a
# terminal, and Ctrl-C reaches that whole group.
set -m
"${stopped[0]}" --program "$scratch/slow" "${stopped[@]:1}" 2>"$scratch/stopped.log" &
farm_pid=$!
set +m
for _ in $(seq 600); do
  [ -f "$scratch/stopped/part-00000.mkv" ] && break
  sleep 0.1
done
[ -f "$scratch/stopped/part-00000.mkv" ] || fail "the first part did not come within 60 s"
kill -INT -- "-$farm_pid"
status=0
wait "$farm_pid" || status=$?
[ "$status" = 130 ] || fail "the stopped farm ended with status $status, not 130: $(cat "$scratch/stopped.log")"
grep -q "^farm-capture: interrupted (SIGINT): [1-4] of 5 parts are made and kept in $scratch/stopped; run the same" \
  "$scratch/stopped.log" || fail "no word of the interruption: $(cat "$scratch/stopped.log")"
! grep -q "missing" "$scratch/stopped.log" || fail "the stopped farm speaks of missing parts: $(cat "$scratch/stopped.log")"
# True once no process matches the pattern, within 5 s (a process that has
# its signal may take a moment to end).
gone() {
  for _ in $(seq 50); do
    pgrep -f -- "$1" >/dev/null || return 0
    sleep 0.1
  done
  return 1
}
gone "--work $scratch/stopped" || fail "a job of the stopped farm still runs"
gone "$scratch/stopped/part-" || fail "a part of the stopped farm is still being made: $(pgrep -a -f -- "$scratch/stopped/part-")"
"${stopped[0]}" --program "$program" "${stopped[@]:1}" 2>"$scratch/resumed.log" ||
  fail "the farm did not go on: $(cat "$scratch/resumed.log")"
grep -q "to make ([1-4] of 5 already in" "$scratch/resumed.log" || fail "the farm started over: $(head -n 1 "$scratch/resumed.log")"
same_as_single "$scratch/stopped.mkv"
echo "a farm stopped with Ctrl-C goes on where it stopped: $(grep interrupted "$scratch/stopped.log")"

# Over ssh to this machine, where a private sshd can run.
sshd=/usr/sbin/sshd
command -v rsync >/dev/null && command -v ssh >/dev/null && [ -x "$sshd" ] || {
  echo "ssh, sshd or rsync is not installed (scripts/setup.sh test installs them): the ssh farm is skipped"
  rm -rf "$scratch"
  exit 0
}
keys="$scratch/ssh"
mkdir -p "$keys"
ssh-keygen -q -t ed25519 -N '' -f "$keys/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$keys/id"
cp "$keys/id.pub" "$keys/authorized_keys"
# sshd run as root wants its privilege separation folder, which its service makes at start.
[ "$(id -u)" != 0 ] || [ -d /run/sshd ] || mkdir -m 0755 /run/sshd 2>/dev/null || true
started=""
sshd_pid=""
# The private sshd ends with the test, whatever way it ends (its pid is
# kept here: the scratch folder with its pid file goes first).
stop_sshd() { [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true; }
trap stop_sshd EXIT
for port in $(shuf -i 40000-60000 -n 5); do
  cat >"$keys/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $keys/host_key
PidFile $keys/sshd.pid
AuthorizedKeysFile $keys/authorized_keys
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
CONFIG
  if "$sshd" -f "$keys/sshd_config" -E "$keys/sshd.log" 2>>"$keys/sshd.log"; then
    for _ in $(seq 50); do [ -s "$keys/sshd.pid" ] && break; sleep 0.1; done
    if [ -s "$keys/sshd.pid" ]; then
      sshd_pid="$(cat "$keys/sshd.pid")"
      started="$port"
      break
    fi
  fi
done
cat >"$keys/ssh_config" <<CONFIG
Host login-a login-b
  HostName 127.0.0.1
  Port ${started:-22}
  User $(id -un)
  IdentityFile $keys/id
  IdentitiesOnly yes
  UserKnownHostsFile $keys/known_hosts
  StrictHostKeyChecking accept-new
Host refusing
  HostName 127.0.0.1
  Port 1
CONFIG
ssh_command="ssh -F $keys/ssh_config"
if [ -z "$started" ] || ! timeout 20 $ssh_command -o BatchMode=yes login-a true </dev/null 2>>"$keys/sshd.log"; then
  echo "no ssh login to this machine ($(tail -n 1 "$keys/sshd.log")): the ssh farm is skipped"
  rm -rf "$scratch"
  exit 0
fi
# A host that accepts the connection and never answers.
printf '#!/bin/sh\nexec sleep 600\n' >"$keys/hung-ssh"
chmod +x "$keys/hung-ssh"
printf 'login-a\nlogin-b\n%s hung-host\nrefusing\n' "$keys/hung-ssh" >"$scratch/hosts"
ssh_farm=("${farm[0]}" --program "$program" --data "$source/data" --sshloginfile "$scratch/hosts" --transfer
  --ssh "$ssh_command" --check-timeout 5 --jobs 1 --part-frames 10 --work "$scratch/ssh-work"
  --remote-folder "$scratch/remote" "$scratch/ssh.mkv" -- "${stretch[@]}")
# Checks 5 s, then five parts over two logins, each a few seconds (several
# times that in a sanitizer build): 300 s is ample, and far below the 600 s
# a hung host would hold a part.
bound=300
begin=$(date +%s)
timeout -k 5 $bound "${ssh_farm[@]}" 2>"$scratch/ssh.log" || fail "the ssh farm failed or took over $bound s: $(cat "$scratch/ssh.log")"
took=$(($(date +%s) - begin))
grep -q "host $keys/hung-ssh hung-host: dropped: no answer within 5 s" "$scratch/ssh.log" ||
  fail "the hung host is not named: $(cat "$scratch/ssh.log")"
grep -q "host refusing: dropped: ssh failed (status 255): .*refused" "$scratch/ssh.log" ||
  fail "the refusing host is not named: $(cat "$scratch/ssh.log")"
for login in login-a login-b; do
  grep -q "host $login: ready" "$scratch/ssh.log" || fail "$login is not ready: $(cat "$scratch/ssh.log")"
done
! pgrep -f "$keys/hung-ssh" >/dev/null || fail "the hung host's ssh still runs"
same_as_single "$scratch/ssh.mkv"
echo "two ssh logins join to the single run in $took s (bound $bound s), the hung and the refusing host dropped"

# A host that answers the checks but then never finishes a part: each part
# it takes is stopped after 300% of the median part and made elsewhere.
# An ssh login starts with a fresh environment: the wrapper carries the
# sanitizers' settings of a sanitizer build (its suppressions) over it.
cat >"$keys/remote-orvanel2" <<REMOTE
#!/usr/bin/env bash
export ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}"
exec "$program" --data "$source/data" "\$@"
REMOTE
cat >"$keys/half-hung-ssh" <<HALF
#!/usr/bin/env bash
for a; do last="\$a"; done
case "\$last" in *nproc*) exec $ssh_command login-a "\$last" ;; esac
exec sleep 600
HALF
chmod +x "$keys/remote-orvanel2" "$keys/half-hung-ssh"
printf 'login-a\n%s half-hung\n' "$keys/half-hung-ssh" >"$scratch/hosts2"
begin=$(date +%s)
timeout -k 5 $bound "${farm[0]}" --program "$program" --data "$source/data" --sshloginfile "$scratch/hosts2" \
  --remote-program "$keys/remote-orvanel2" --ssh "$ssh_command" --check-timeout 5 --jobs 1 --part-frames 10 \
  --part-timeout 300% --work "$scratch/half-work" --remote-folder "$scratch/remote2" "$scratch/half.mkv" -- \
  "${stretch[@]}" 2>"$scratch/half.log" || fail "the farm with a half-hung host failed or took over $bound s: $(cat "$scratch/half.log")"
took=$(($(date +%s) - begin))
grep -q "host $keys/half-hung-ssh half-hung: ready" "$scratch/half.log" || fail "the half-hung host was not taken: $(cat "$scratch/half.log")"
grep -q "ran longer than --part-timeout (300% of the median part) and was stopped; it goes to another host" \
  "$scratch/half.log" || fail "no part was stopped: $(cat "$scratch/half.log")"
! pgrep -f "$keys/half-hung-ssh" >/dev/null || fail "the half-hung host's ssh still runs"
same_as_single "$scratch/half.mkv"
echo "a host that hangs on its parts: they are stopped and made elsewhere; the farm took $took s (bound $bound s)"

# Without rsync the farm says so in one line before any part starts.
nobin="$scratch/no-rsync-bin"
mkdir -p "$nobin"
IFS=: read -r -a path_folders <<<"$PATH"
for folder in "${path_folders[@]}"; do
  [ -d "$folder" ] && ln -s "$folder"/* "$nobin"/ 2>/dev/null || true
done
rm -f "$nobin/rsync"
if PATH="$nobin" "${ssh_farm[@]}" 2>"$scratch/no-rsync.log"; then fail "the farm ran without rsync"; fi
[ "$(grep -c "rsync is missing here" "$scratch/no-rsync.log")" = 1 ] || fail "no line about rsync: $(cat "$scratch/no-rsync.log")"
! grep -q -E "host |part-" "$scratch/no-rsync.log" || fail "something started without rsync: $(cat "$scratch/no-rsync.log")"
[ ! -e "$scratch/ssh-work/jobs.log" ] || fail "parts were started without rsync"
echo "without rsync: $(tail -n 1 "$scratch/no-rsync.log")"
rm -rf "$scratch"
