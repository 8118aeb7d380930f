#!/usr/bin/env bash
# GIF -> WebM (25 fps, size rounded up to multiples of 4, VP9 at 2 Mb/s with
# the program's speed settings: "good" deadline, cpu-used 5, row
# multithreading, up to four tile columns, one thread per core) through the
# engine, beside the ffmpeg command line with the same settings. Prints
# medians of interleaved runs.
source "$(dirname "$0")/common.sh"
vp9="-c:v libvpx-vp9 -deadline good -cpu-used 5 -row-mt 1 -tile-columns 2 -threads $(nproc) -b:v 2M"
"$ROOT/bench/tools/anchors.sh" -g "$GIFS" -r "$RUNS" -t "" \
  -x "ff-webm=ffmpeg -nostdin -hide_banner -loglevel error -y -i {in} -vf fps=25,scale={W4}:{H4} $vp9 -pix_fmt yuv420p {out}.webm" \
  -x "ours-webm=$OURS video {in} {out}.webm 25 {W4}x{H4} 2M" "$@"
