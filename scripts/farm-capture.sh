#!/usr/bin/env bash
# Records a capture in parts over many processors or machines with GNU
# parallel, then joins the parts without re-encoding.
#
#   scripts/farm-capture.sh [farm options] OUTPUT.mkv [-- program options]
#
# The program options (after --) describe the capture as for one run:
# --resolution, --fps, --start, --end, --supersample, --threads ... The
# capture's frames are split into parts of K frames (--frames A:B), each
# recorded losslessly (FFV1, no music) by its own job; one more job renders
# the music once (--music-only, FLAC). When every part is there, FFmpeg's
# concat demuxer joins them, stream copy, with the music muxed in: OUTPUT.mkv
# is FFV1 and FLAC and decodes to exactly the pixels and samples of the same
# capture made in one run. A part already in the work folder is not made
# again, so a farm that failed or was stopped can be run again to finish.
# The join gives frame k the time k/fps exactly (the concat demuxer alone
# would start each part where the previous one's millisecond-rounded length
# ends). A part stopped on this machine goes on from the frames it holds.
#
# Before any part starts the farm checks what it needs: rsync here when a
# host is not this machine, and on each host an ssh login that answers within
# --check-timeout, the program (or rsync and the same machine type with
# --transfer); one line per host says what was found, and a host that fails
# is dropped. A part that runs longer than --part-timeout (a multiple of the
# median time of the parts done) is stopped and given to another host; every
# part made or failed, and why, is said on the terminal.
#
# Farm options:
#   --part-frames K      frames per part (default 600)
#   --jobs N             job slots per machine (default: one per processor;
#                        each job traces with --threads 1 unless the program
#                        options say otherwise)
#   --sshloginfile FILE  run the parts on the hosts listed in FILE (GNU
#                        parallel's format, ':' for this machine)
#   --transfer           with --sshloginfile: send the program, its capture
#                        module and the data to each host once (rsync, after
#                        its checks) and fetch each part back (--return);
#                        without it every host runs an installed orvanel2
#                        (--remote-program) and the parts come back the same way
#   --remote-program P   the program on the hosts without --transfer (default orvanel2)
#   --remote-folder DIR  the folder the parts are made in on each host,
#                        relative to the login's home or absolute (default
#                        orvanel2-farm-N, N from this machine and the work folder)
#   --program PATH       the program here (default: build/orvanel2)
#   --data DIR           the show's data here (default: data/)
#   --retries N          run a failed part up to N more times (default 2)
#   --ssh CMD            the ssh command (default: $FARM_SSH, else ssh); the
#                        farm adds BatchMode, ConnectTimeout and keep-alives
#   --connect-timeout S  ssh's connect timeout, seconds (default 10)
#   --keepalive S        ssh asks every S seconds whether the host still
#                        answers and gives up after 4 silent asks (default 15)
#   --check-timeout S    a host must answer the checks within S seconds
#                        (default 30)
#   --part-timeout PCT   stop a part that runs longer than PCT per cent of the
#                        median time of the parts done so far and give it to
#                        another host (default 400%)
#   --work DIR           folder of the parts (default OUTPUT.parts/); removed
#                        after a join unless --keep
#   --keep               keep the work folder
#   --final mp4          also encode the joined result once to H.264 and AAC
#                        (OUTPUT with .mp4)
set -euo pipefail

die() {
  echo "farm-capture: $*" >&2
  exit 1
}

here="$(cd "$(dirname "$0")/.." && pwd)"
part_frames=600
jobs=""
sshloginfile=""
transfer=0
remote_program=orvanel2
remote_folder=""
program="$here/build/orvanel2"
data="$here/data"
retries=2
ssh_command="${FARM_SSH:-ssh}"
connect_timeout=10
keepalive=15
check_timeout=30
part_timeout=400%
work=""
keep=0
final=""
output=""
while [ $# -gt 0 ]; do
  case "$1" in
    --part-frames) part_frames="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --sshloginfile) sshloginfile="$2"; shift 2 ;;
    --transfer) transfer=1; shift ;;
    --remote-program) remote_program="$2"; shift 2 ;;
    --remote-folder) remote_folder="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --retries) retries="$2"; shift 2 ;;
    --ssh) ssh_command="$2"; shift 2 ;;
    --connect-timeout) connect_timeout="$2"; shift 2 ;;
    --keepalive) keepalive="$2"; shift 2 ;;
    --check-timeout) check_timeout="$2"; shift 2 ;;
    --part-timeout) part_timeout="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --final) final="$2"; shift 2 ;;
    --help | -h) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --) shift; break ;;
    -*) die "unknown option $1 (see --help)" ;;
    *) [ -z "$output" ] || die "one output file only"; output="$1"; shift ;;
  esac
done
program_args=("$@")
[ -n "$output" ] || die "name the output file (OUTPUT.mkv); see --help"
case "$output" in *.mkv) ;; *) die "the joined capture is Matroska (FFV1 and FLAC): name it .mkv" ;; esac
case "$final" in "" | mp4) ;; *) die "--final takes mp4" ;; esac
[[ "$part_frames" =~ ^[1-9][0-9]*$ ]] || die "--part-frames needs a whole number of frames"
[[ "$retries" =~ ^[0-9]+$ ]] || die "--retries needs a whole number"
for n in "$connect_timeout" "$keepalive" "$check_timeout"; do
  [[ "$n" =~ ^[0-9]+$ ]] || die "--connect-timeout, --keepalive and --check-timeout need whole seconds"
done
[[ "$check_timeout" -gt 0 ]] || die "--check-timeout needs at least 1 s"
[[ "$part_timeout" =~ ^[0-9]+%$ ]] && [ "${part_timeout%\%}" -gt 100 ] ||
  die "--part-timeout needs a per cent above 100 (such as 400%)"
command -v parallel >/dev/null || die "GNU parallel is missing (Debian package parallel; scripts/setup.sh test installs it)"
command -v ffmpeg >/dev/null || die "ffmpeg is missing (Debian package ffmpeg)"
[ -x "$program" ] || die "no program at $program (build it, or name it with --program)"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
data="$(cd "$data" && pwd)"
if [ -n "$sshloginfile" ]; then
  [ -f "$sshloginfile" ] || die "no hosts file $sshloginfile"
  sshloginfile="$(cd "$(dirname "$sshloginfile")" && pwd)/$(basename "$sshloginfile")"
fi
# ssh fails rather than asks, gives up on a host that does not connect, and
# notices one that stops answering.
ssh_options="-o BatchMode=yes"
[ "$connect_timeout" -gt 0 ] && ssh_options+=" -o ConnectTimeout=$connect_timeout"
[ "$keepalive" -gt 0 ] && ssh_options+=" -o ServerAliveInterval=$keepalive -o ServerAliveCountMax=4"
ssh="$ssh_command $ssh_options"

# The capture's stretch and rate, as the program reads them.
start=0 end=240000 fps=60 music=1
for ((i = 0; i < ${#program_args[@]}; i++)); do
  a="${program_args[$i]}"
  next="${program_args[$((i + 1))]:-}"
  case "$a" in
    --start) start="$next" ;;
    --start=*) start="${a#*=}" ;;
    --end) end="$next" ;;
    --end=*) end="${a#*=}" ;;
    --fps) fps="$next" ;;
    --fps=*) fps="${a#*=}" ;;
    --no-music) music=0 ;;
    --capture* | --frames* | --lossless | --music-only* | --data* | --resume)
      die "$a is the farm's to give; leave it out of the program options" ;;
  esac
done
# Frame k shows start + floor(k * 1000 / fps) ms; the frames cover start .. end.
total=$(((( end - start) * fps + 999) / 1000))
[ "$total" -gt 0 ] || die "no frames between --start $start and --end $end"
parts=$(((total + part_frames - 1) / part_frames))
threads=()
printf '%s\n' "${program_args[@]}" | grep -q -- '^--threads' || threads=(--threads 1)

work="${work:-${output%.mkv}.parts}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
output="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"

# One line per part still to make: its name, first frame and end frame.
list="$work/parts.txt"
: >"$list"
for ((p = 0; p < parts; p++)); do
  a=$((p * part_frames))
  b=$((a + part_frames < total ? a + part_frames : total))
  name=$(printf 'part-%05d.mkv' "$p")
  [ -f "$work/$name" ] || printf '%s %d %d\n' "$name" "$a" "$b" >>"$list"
done
todo=$(wc -l <"$list")
made=$((parts - todo))
if [ "$made" -gt 0 ]; then
  echo "farm-capture: $todo parts of up to $part_frames frames to make ($made of $parts already in $work);" \
    "$total frames from $start to $end ms at $fps fps" >&2
else
  echo "farm-capture: $todo parts of up to $part_frames frames to make; $total frames from $start to $end ms" \
    "at $fps fps" >&2
fi

farmdir="${remote_folder:-orvanel2-farm-$(printf '%s:%s' "$(hostname)" "$work" | cksum | cut -d ' ' -f 1)}"

# The hosts, each checked before any part starts: a login that answers in
# time, the program there (or rsync and this machine's type for --transfer),
# its processors. One line per host; the ready ones go to a hosts file of
# the work folder as N/host.
ready_hosts="$work/hosts.txt"
sent_to=()
if [ -n "$sshloginfile" ] && [ "$todo" -gt 0 ]; then
  logins=()
  while read -r line; do
    line="${line%%#*}"
    line="$(echo "$line" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')"
    [ -n "$line" ] && logins+=("$line")
  done <"$sshloginfile"
  [ ${#logins[@]} -gt 0 ] || die "no hosts in $sshloginfile"
  remote=0
  for login in "${logins[@]}"; do [ "$(sed -E 's#^[0-9]+/##' <<<"$login")" = : ] || remote=1; done
  # Parts go out and come back with rsync: without it every part would fail.
  if [ "$remote" = 1 ] && ! command -v rsync >/dev/null; then
    die "rsync is missing here: it carries the program and the parts to and from the hosts" \
      "(Debian package rsync; scripts/setup.sh test installs it). No part was started"
  fi
  machine="$(uname -m)"
  if [ "$transfer" = 1 ]; then
    probe="echo machine=\$(uname -m); command -v rsync >/dev/null && echo rsync=yes"
  else
    probe="echo machine=\$(uname -m); command -v rsync >/dev/null && echo rsync=yes;
      echo program=\$($remote_program --version 2>/dev/null | head -n 1)"
  fi
  probe+="; echo cpus=\$(nproc 2>/dev/null || echo 1)"
  checks="$work/checks"
  rm -rf "$checks" && mkdir -p "$checks"
  for i in "${!logins[@]}"; do
    login="${logins[$i]}"
    host="$(sed -E 's#^[0-9]+/##' <<<"$login")"
    if [ "$host" = : ]; then
      echo "machine=$machine" >"$checks/$i.out"
      echo "rsync=yes" >>"$checks/$i.out"
      echo "program=$("$program" --version 2>/dev/null | head -n 1)" >>"$checks/$i.out"
      echo "cpus=$(nproc)" >>"$checks/$i.out"
      echo 0 >"$checks/$i.status"
      continue
    fi
    # A line of the form "sshcommand host" brings its own ssh.
    case "$host" in
      *' '*) login_ssh="${host% *} $ssh_options" target="${host##* }" ;;
      *) login_ssh="$ssh" target="$host" ;;
    esac
    (
      status=0
      # shellcheck disable=SC2086
      timeout -k 2 "$check_timeout" $login_ssh "$target" "$probe" </dev/null >"$checks/$i.out" 2>"$checks/$i.err" ||
        status=$?
      echo "$status" >"$checks/$i.status"
    ) &
  done
  wait
  if [ "$transfer" = 1 ]; then
    # The program, its module and the data go to each host once, laid out
    # as in a build folder, so the program finds the module beside it.
    module="$(dirname "$program")/lib/orvanel2/orvanel2-ffmpeg.so"
    [ -f "$module" ] || module="$(dirname "$program")/../lib/orvanel2/orvanel2-ffmpeg.so"
    [ -f "$module" ] || die "no capture module beside $program"
    rm -rf "$work/bundle" && mkdir -p "$work/bundle/lib/orvanel2"
    cp "$program" "$work/bundle/orvanel2"
    cp "$module" "$work/bundle/lib/orvanel2/"
    cp -r "$data" "$work/bundle/data"
  fi
  : >"$ready_hosts"
  for i in "${!logins[@]}"; do
    login="${logins[$i]}"
    host="$(sed -E 's#^[0-9]+/##' <<<"$login")"
    status=$(cat "$checks/$i.status")
    value() { sed -n "s/^$1=//p" "$checks/$i.out" | head -n 1; }
    why=""
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
      why="no answer within $check_timeout s"
    elif [ "$status" != 0 ]; then
      why="ssh failed (status $status): $(grep -v '^$' "$checks/$i.err" | tail -n 1)"
    elif [ "$host" != : ] && [ "$(value rsync)" != yes ]; then
      why="rsync is not installed there"
    elif [ "$transfer" = 1 ] && [ "$(value machine)" != "$machine" ]; then
      why="a $(value machine) machine cannot run this $machine program"
    elif [ "$transfer" = 0 ] && [ -z "$(value program)" ]; then
      why="no $remote_program there"
    fi
    # The bundle goes with rsync over the same ssh; ssh's keep-alives end a
    # transfer to a host that stops answering.
    if [ -z "$why" ] && [ "$transfer" = 1 ] && [ "$host" != : ]; then
      case "$host" in
        *' '*) login_ssh="${host% *} $ssh_options" target="${host##* }" ;;
        *) login_ssh="$ssh" target="$host" ;;
      esac
      if rsync -a --delete -e "$login_ssh" --rsync-path="mkdir -p '$farmdir' && rsync" "$work/bundle/" \
        "$target:$farmdir/bundle/" </dev/null 2>"$checks/$i.err"; then
        sent_to+=("$login_ssh	$target")
      else
        why="sending the program failed: $(grep -v '^$' "$checks/$i.err" | tail -n 1)"
      fi
    fi
    if [ -n "$why" ]; then
      echo "farm-capture: host $host: dropped: $why" >&2
      continue
    fi
    cpus=$(value cpus)
    [[ "$cpus" =~ ^[1-9][0-9]*$ ]] || cpus=1
    slots="${jobs:-$cpus}"
    program_name="$(value program)"
    [ "$transfer" = 1 ] && [ "$host" != : ] && program_name="the program sent"
    echo "farm-capture: host $host: ready: $cpus processors, $slots jobs, ${program_name:-the program}" >&2
    echo "$slots/$host" >>"$ready_hosts"
  done
  [ -s "$ready_hosts" ] || die "no host is ready (see the lines above); no part was started"
fi

# The music once, here, beside the parts (FLAC through the capture module).
if [ "$music" = 1 ] && [ ! -f "$work/music.flac" ]; then
  "$program" --data "$data" --music-only "$work/music.flac" --start "$start" --end "$end" --fps "$fps" 2>"$work/music.log" ||
    die "the music job failed: $(cat "$work/music.log")"
fi

# Says on the terminal what becomes of each part as GNU parallel logs it:
# made (and how many are left), stopped by a signal, or failed when ssh
# itself failed.
report_parts() {
  local left="$todo" seq host runtime exitval signal command part
  while IFS=$'\t' read -r seq host _ runtime _ _ exitval signal command; do
    [ "$seq" = Seq ] && continue
    part="$(grep -o 'part-[0-9]*\.mkv' <<<"$command" | head -n 1)"
    host="${host:-:}"
    [ "$host" = : ] && host="this machine"
    runtime="$(printf '%.1f' "$runtime")"
    if [ "$exitval" = 0 ] && [ "$signal" = 0 ]; then
      left=$((left - 1))
      echo "farm-capture: $part made on $host in ${runtime} s; $left of $todo to go" >&2
    elif [ "$signal" != 0 ]; then
      echo "farm-capture: $part stopped on $host after ${runtime} s (signal $signal)" >&2
    elif [ "$exitval" = 255 ]; then
      echo "farm-capture: $part failed on $host: ssh failed (status 255)" >&2
    fi
  done
}

# Says every failed try of a part, as its jobs report it in parts.log, with
# the part's last message as the cause, and each part that GNU parallel
# stops for running past --part-timeout.
FAILED_MARK="farm-capture-failed"
report_failures() {
  local tag text status host timed_out=0
  local -A said
  while IFS= read -r line; do
    if [[ "$line" == *"job was killed because it timed out"* ]]; then
      timed_out=1
      continue
    fi
    if [ "$timed_out" = 1 ]; then
      timed_out=0
      echo "farm-capture: $(grep -o 'part-[0-9]*\.mkv' <<<"$line" | head -n 1) ran longer than --part-timeout" \
        "($part_timeout of the median part) and was stopped; it goes to another host" >&2
      continue
    fi
    [[ "$line" == *$'\t'* ]] || continue
    tag="${line%%$'\t'*}"
    text="${line#*$'\t'}"
    case "$text" in
      "$FAILED_MARK "*)
        read -r _ status host <<<"$text"
        echo "farm-capture: $tag failed on $host (exit $status): ${said[$tag]:-no message}" >&2
        said[$tag]=""
        ;;
      "capture: "*) ;;
      *) said[$tag]="$text" ;;
    esac
  done
}
# Appended to each job: a failed try says so with its status and host, and
# gives GNU parallel a moment to pass that on (the output a try leaves at
# its very end is not shown when the try is retried); a part stopped by a
# signal (the farm being stopped) ends at once.
on_failure='|| { s=$?; echo "'"$FAILED_MARK"' $s $(hostname)" >&2; [ $s -gt 128 ] || sleep 1; exit $s; }'

# Ctrl-C or a TERM stops GNU parallel and the parts it runs; the parts made
# are kept for the next run.
parallel_pid=""
interrupted=""
stop_farm() {
  interrupted="$1"
  if [ -n "$parallel_pid" ]; then
    # The first TERM stops new jobs, the second ends the running ones.
    kill -TERM "$parallel_pid" 2>/dev/null || true
    sleep 1
    kill -TERM "$parallel_pid" 2>/dev/null || true
  fi
}
trap 'stop_farm INT' INT
trap 'stop_farm TERM' TERM

# The parts. Each job writes its part under a .part name and renames it when
# complete, so a part that is there is whole.
# parallel's --retries counts every try (and 0 would try for ever); a retry
# goes to a host where the part has not failed yet. A job stopped gets INT
# first, on which the program closes its part with the frames so far.
parallel_args=(--colsep ' ' --retries $((retries + 1)) --joblog "$work/jobs.log" --halt never
  --timeout "$part_timeout" --termseq "INT,5000,TERM,2000,KILL,25" --tagstring '{1}' --line-buffer
  --arg-file "$list")
[ -n "$jobs" ] && parallel_args+=(--jobs "$jobs")
if [ -s "$list" ]; then
  cd "$work"
  rm -f jobs.log
  : >parts.log
  : >jobs.log
  if [ -z "$sshloginfile" ]; then
    # A part stopped here goes on from the frames its .part holds.
    parallel "${parallel_args[@]}" \
      "$program" --data "$data" --capture "$work/{1}" --lossless --resume --no-music --frames {2}:{3} \
      "${threads[@]}" "${program_args[@]}" "$on_failure" 2>"$work/parts.log" </dev/null &
  elif [ "$transfer" = 1 ]; then
    # The bundle is in the workdir on a remote host; a ':' line (this
    # machine) uses the one in the work folder.
    parallel "${parallel_args[@]}" --sshloginfile "$ready_hosts" --ssh "$ssh" --workdir "$farmdir" \
      --return {1} --cleanup \
      "b=bundle; [ -d \$b ] || b='$work/bundle'; \$b/orvanel2 --data \$b/data" --capture {1} --lossless --no-music \
      --frames {2}:{3} "${threads[@]}" "${program_args[@]}" "$on_failure" 2>"$work/parts.log" </dev/null &
  else
    parallel "${parallel_args[@]}" --sshloginfile "$ready_hosts" --ssh "$ssh" --workdir "$farmdir" \
      --return {1} --cleanup \
      "$remote_program" --capture {1} --lossless --no-music --frames {2}:{3} \
      "${threads[@]}" "${program_args[@]}" "$on_failure" 2>"$work/parts.log" </dev/null &
  fi
  parallel_pid=$!
  tail -n +1 -F --pid="$parallel_pid" "$work/jobs.log" 2>/dev/null | report_parts &
  reporter_pid=$!
  tail -n +1 -F --pid="$parallel_pid" "$work/parts.log" 2>/dev/null | report_failures &
  failures_pid=$!
  # wait returns early for a trapped signal: wait again until parallel is gone.
  while kill -0 "$parallel_pid" 2>/dev/null; do wait "$parallel_pid" 2>/dev/null || true; done
  wait "$reporter_pid" "$failures_pid" 2>/dev/null || true
  # Parts made by a ':' line stay in its workdir, not returned.
  for d in "${farmdir#/}" orvanel2-farm; do
    if [ -d "$d" ]; then
      find "$d" -maxdepth 1 -name 'part-*.mkv' -exec mv -t . {} +
      rm -rf "$d"
    fi
  done
  cd - >/dev/null
fi
# The bundles sent are removed again.
if [ "$transfer" = 1 ]; then
  for sent in "${sent_to[@]}"; do
    # shellcheck disable=SC2086
    timeout -k 2 "$check_timeout" ${sent%%	*} "${sent##*	}" "rm -rf '$farmdir/bundle'; rmdir '$farmdir' 2>/dev/null" \
      </dev/null >/dev/null 2>&1 || true
  done
  rm -rf "$work/bundle"
fi

# No join while a part is missing. The concat list gives each part its exact
# length; the join then stamps frame k with k/fps.
missing=()
: >"$work/concat.txt"
for ((p = 0; p < parts; p++)); do
  name=$(printf 'part-%05d.mkv' "$p")
  a=$((p * part_frames))
  b=$((a + part_frames < total ? a + part_frames : total))
  if [ -f "$work/$name" ]; then
    echo "file '$work/$name'" >>"$work/concat.txt"
    awk -v n=$((b - a)) -v fps="$fps" 'BEGIN { printf "duration %.6f\n", n / fps }' >>"$work/concat.txt"
  else
    missing+=("$name")
  fi
done
if [ -n "$interrupted" ]; then
  halfway=$(find "$work" -maxdepth 1 -name 'part-*.mkv.part' | wc -l)
  also=""
  [ "$halfway" -gt 0 ] && also=" ($halfway stopped midway keep their frames as .part files and go on from them)"
  echo "farm-capture: interrupted (SIG$interrupted): $((parts - ${#missing[@]})) of $parts parts are made and kept" \
    "in $work$also; run the same command again to go on" >&2
  [ "$interrupted" = INT ] && exit 130
  exit 143
fi
if [ ${#missing[@]} -gt 0 ]; then
  die "${#missing[@]} of $parts parts are missing (${missing[*]}); nothing joined. Their causes are above and in" \
    "$work/parts.log; run the same command again to make only those"
fi
trap - INT TERM

# Join: the parts' pictures and the music, both copied as they are. The
# concat demuxer places each part where the rounded length of the ones before
# ends, so the pictures get their times anew from their count: frame k at
# k/fps (in the file's milliseconds, as a single run writes them).
inputs=(-f concat -safe 0 -i "$work/concat.txt")
maps=(-map 0:v)
if [ "$music" = 1 ]; then
  inputs+=(-i "$work/music.flac")
  maps+=(-map 1:a)
fi
ffmpeg -nostdin -loglevel error -y "${inputs[@]}" "${maps[@]}" -c copy -bsf:v "setts=ts=N*1000/$fps" \
  -f matroska "$output.part"
mv "$output.part" "$output"
echo "farm-capture: joined $parts parts into $output" >&2

# The file to share: H.264 (4:2:0, BT.709) and AAC, encoded once, a frame
# every 1/fps as the capture has them.
if [ "$final" = mp4 ]; then
  mp4="${output%.mkv}.mp4"
  ffmpeg -nostdin -loglevel error -y -i "$output" -map 0:v -map "0:a?" \
    -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" -fps_mode cfr -r "$fps" \
    -c:v libx264 -preset slow -crf 18 -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
    -c:a aac -b:a 192k -movflags +faststart -f mp4 "$mp4.part"
  mv "$mp4.part" "$mp4"
  echo "farm-capture: encoded $mp4" >&2
fi
[ "$keep" = 1 ] || rm -rf "$work"
