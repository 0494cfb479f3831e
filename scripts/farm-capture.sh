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
# again, so a farm that failed can be run again to finish.
#
# Farm options:
#   --part-frames K      frames per part (default 600)
#   --jobs N             job slots per machine (default: one per processor;
#                        each job traces with --threads 1 unless the program
#                        options say otherwise)
#   --sshloginfile FILE  run the parts on the hosts listed in FILE (GNU
#                        parallel's format, ':' for this machine)
#   --transfer           with --sshloginfile: send the program, its capture
#                        module and the data to each host (parallel's
#                        --basefile) and fetch each part back (--return);
#                        without it every host runs an installed orvanel2
#                        (--remote-program) and the parts come back the same way
#   --remote-program P   the program on the hosts without --transfer (default orvanel2)
#   --program PATH       the program here (default: build/orvanel2)
#   --data DIR           the show's data here (default: data/)
#   --retries N          run a failed part up to N more times (default 2)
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
program="$here/build/orvanel2"
data="$here/data"
retries=2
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
    --program) program="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --retries) retries="$2"; shift 2 ;;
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
command -v parallel >/dev/null || die "GNU parallel is missing (Debian package parallel; scripts/setup.sh test installs it)"
command -v ffmpeg >/dev/null || die "ffmpeg is missing (Debian package ffmpeg)"
[ -x "$program" ] || die "no program at $program (build it, or name it with --program)"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
data="$(cd "$data" && pwd)"
if [ -n "$sshloginfile" ]; then
  [ -f "$sshloginfile" ] || die "no hosts file $sshloginfile"
  sshloginfile="$(cd "$(dirname "$sshloginfile")" && pwd)/$(basename "$sshloginfile")"
fi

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
    --capture* | --frames* | --lossless | --music-only* | --data*)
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
echo "farm-capture: $total frames from $start to $end ms at $fps fps in $parts parts of up to $part_frames frames" >&2

# One line per part still to make: its number, first frame and end frame.
list="$work/parts.txt"
: >"$list"
for ((p = 0; p < parts; p++)); do
  a=$((p * part_frames))
  b=$((a + part_frames < total ? a + part_frames : total))
  name=$(printf 'part-%05d.mkv' "$p")
  [ -f "$work/$name" ] || printf '%s %d %d\n' "$name" "$a" "$b" >>"$list"
done

# The music once, here, beside the parts (FLAC through the capture module).
if [ "$music" = 1 ] && [ ! -f "$work/music.flac" ]; then
  "$program" --data "$data" --music-only "$work/music.flac" --start "$start" --end "$end" --fps "$fps" 2>"$work/music.log" ||
    die "the music job failed: $(cat "$work/music.log")"
fi

# The parts. Each job writes its part under a .part name and renames it when
# complete, so a part that is there is whole.
# parallel's --retries counts every try (and 0 would try for ever).
parallel_args=(--colsep ' ' --retries $((retries + 1)) --joblog "$work/jobs.log" --halt never)
[ -n "$jobs" ] && parallel_args+=(--jobs "$jobs")
if [ -s "$list" ]; then
  cd "$work"
  if [ -z "$sshloginfile" ]; then
    parallel "${parallel_args[@]}" \
      "$program" --data "$data" --capture "$work/{1}" --lossless --no-music --frames {2}:{3} \
      "${threads[@]}" "${program_args[@]}" 2>"$work/parts.log" <"$list" || true
  elif [ "$transfer" = 1 ]; then
    # The program, its module and the data go along once per host, laid out
    # as in a build folder, so the program finds the module beside it.
    module="$(dirname "$program")/lib/orvanel2/orvanel2-ffmpeg.so"
    [ -f "$module" ] || module="$(dirname "$program")/../lib/orvanel2/orvanel2-ffmpeg.so"
    [ -f "$module" ] || die "no capture module beside $program"
    rm -rf bundle && mkdir -p bundle/lib/orvanel2
    cp "$program" bundle/orvanel2
    cp "$module" bundle/lib/orvanel2/
    cp -r "$data" bundle/data
    # The bundle lands in the workdir on a remote host; a ':' line (this
    # machine) runs in workdir below the work folder, beside the bundle.
    parallel "${parallel_args[@]}" --sshloginfile "$sshloginfile" --workdir orvanel2-farm \
      --basefile bundle --return {1} --cleanup \
      'b=bundle; [ -d $b ] || b=../bundle; $b/orvanel2 --data $b/data' --capture {1} --lossless --no-music \
      --frames {2}:{3} "${threads[@]}" "${program_args[@]}" 2>"$work/parts.log" <"$list" || true
  else
    parallel "${parallel_args[@]}" --sshloginfile "$sshloginfile" --workdir orvanel2-farm \
      --return {1} --cleanup \
      "$remote_program" --capture {1} --lossless --no-music --frames {2}:{3} \
      "${threads[@]}" "${program_args[@]}" 2>"$work/parts.log" <"$list" || true
  fi
  # Parts made by a ':' line stay in its workdir, not returned.
  if [ -d orvanel2-farm ]; then
    find orvanel2-farm -maxdepth 1 -name 'part-*.mkv' -exec mv -t . {} +
    rm -rf orvanel2-farm
  fi
  cd - >/dev/null
fi

# No join while a part is missing.
missing=()
: >"$work/concat.txt"
for ((p = 0; p < parts; p++)); do
  name=$(printf 'part-%05d.mkv' "$p")
  if [ -f "$work/$name" ]; then
    echo "file '$work/$name'" >>"$work/concat.txt"
  else
    missing+=("$name")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  die "${#missing[@]} of $parts parts are missing (${missing[*]}); nothing joined. See $work/jobs.log and" \
    "$work/parts.log; run the same command again to make only those"
fi

# Join: the parts' pictures and the music, both copied as they are.
inputs=(-f concat -safe 0 -i "$work/concat.txt")
maps=(-map 0:v)
if [ "$music" = 1 ]; then
  inputs+=(-i "$work/music.flac")
  maps+=(-map 1:a)
fi
ffmpeg -nostdin -loglevel error -y "${inputs[@]}" "${maps[@]}" -c copy -f matroska "$output.part"
mv "$output.part" "$output"
echo "farm-capture: joined $parts parts into $output" >&2

# The file to share: H.264 (4:2:0, BT.709) and AAC, encoded once.
if [ "$final" = mp4 ]; then
  mp4="${output%.mkv}.mp4"
  ffmpeg -nostdin -loglevel error -y -i "$output" -map 0:v -map "0:a?" \
    -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" \
    -c:v libx264 -preset slow -crf 18 -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
    -c:a aac -b:a 192k -movflags +faststart -f mp4 "$mp4.part"
  mv "$mp4.part" "$mp4"
  echo "farm-capture: encoded $mp4" >&2
fi
[ "$keep" = 1 ] || rm -rf "$work"
