#!/usr/bin/env bash
# Still picture -> 10 s 1280x720 H.264 (25 fps, libx264 medium, 2 Mb/s, yuv420p)
# through the encoder kit (StillToVideoBench: the picture stretched once, every
# frame copied and converted by Bmp2YUV, as a still-picture job does), beside
#   ffmpeg -loop 1 -i pic.png -t 10 -r 25 -c:v libx264 -preset medium -b:v 2M -pix_fmt yuv420p
# Runs are interleaved (one uncounted warm-up of each first); prints the median
# wall and CPU seconds of each and the ratio of the median wall times.
#
# Usage: bench/still-to-video.sh [PICTURE]   (default: a 1280x720 picture made here)
# RUNS=5 sets the number of counted runs; BUILD the build folder (build-bench).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
RUNS=${RUNS:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

command -v ffmpeg >/dev/null && command -v convert >/dev/null && [ -x /usr/bin/time ] || {
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq ffmpeg imagemagick time
}
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_TESTS=OFF -DVEXO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target StillToVideoBench >/dev/null

PIC=${1:-$WORK/pic.png}
# A deterministic picture with soft detail, like a photograph.
[ -f "$PIC" ] || convert -size 1280x720 -seed 7 plasma:fractal -blur 0x3 "$PIC"

declare -A CMD
CMD[ours]="$BUILD/bin/StillToVideoBench $PIC $WORK/ours.mp4 10 25 1280x720 2M"
CMD[ffmpeg]="ffmpeg -nostdin -hide_banner -loglevel error -y -loop 1 -i $PIC -t 10 -r 25 \
-c:v libx264 -preset medium -b:v 2M -pix_fmt yuv420p -vf scale=1280:720 $WORK/ffmpeg.mp4"
TOOLS=(ours ffmpeg)

median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) {print "nan"; exit}
  if (NR%2) printf "%.3f\n", a[(NR+1)/2]; else printf "%.3f\n", (a[NR/2]+a[NR/2+1])/2}'; }

run_one() {  # appends "wall cpu" to $WORK/TOOL.runs
  local t=$1
  /usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" sh -c "exec ${CMD[$t]}" </dev/null >"$WORK/$t.log" 2>&1 \
    || { echo "$t failed:" >&2; cat "$WORK/$t.log" >&2; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$WORK/time.txt" >> "$WORK/$t.runs"
}

for ((r = 0; r <= RUNS; r++)); do  # r=0 is the warm-up
  for t in "${TOOLS[@]}"; do run_one "$t"; done
  [ $r -eq 0 ] && for t in "${TOOLS[@]}"; do rm -f "$WORK/$t.runs"; done
done

for t in "${TOOLS[@]}"; do
  frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
             -of csv=p=0 "$WORK/$t.mp4")
  printf '%-8s wall_s %8s  cpu_s %8s  frames %s\n' "$t" \
    "$(cut -d' ' -f1 "$WORK/$t.runs" | median)" "$(cut -d' ' -f2 "$WORK/$t.runs" | median)" "$frames"
done
ours=$(cut -d' ' -f1 "$WORK/ours.runs" | median)
ff=$(cut -d' ' -f1 "$WORK/ffmpeg.runs" | median)
awk -v o="$ours" -v f="$ff" 'BEGIN { printf "ours / ffmpeg (median wall) = %.2f\n", (f > 0 ? o / f : 0) }'
