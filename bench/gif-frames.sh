#!/usr/bin/env bash
# GIF -> numbered PNG, BMP and JPEG (quality 90) files through the engine,
# beside `ffmpeg -i in.gif dir/%04d.EXT` and ImageMagick's `convert -coalesce`.
source "$(dirname "$0")/common.sh"
"$ROOT/bench/tools/anchors.sh" -g "$GIFS" -r "$RUNS" -t ff-png,im-png,ff-bmp,im-bmp,ff-jpg,im-jpg \
  -x "ours-png=$OURS frames {in} {dir} png 90" \
  -x "ours-bmp=$OURS frames {in} {dir} bmp 90" \
  -x "ours-jpg=$OURS frames {in} {dir} jpg 90" "$@"
