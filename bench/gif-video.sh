#!/usr/bin/env bash
# GIF -> MP4 (25 fps, size rounded up to multiples of 4, libx264 medium 2 Mb/s)
# through the engine, beside the ffmpeg command line and the encoder floor
# (ffmpeg fed raw yuv420p). Prints medians and the ratios to the floor.
source "$(dirname "$0")/common.sh"
"$ROOT/bench/tools/anchors.sh" -g "$GIFS" -r "$RUNS" -t ff-mp4,floor-mp4 \
  -x "ours-mp4=$OURS video {in} {out}.mp4 25 {W4}x{H4} 2M" "$@"
