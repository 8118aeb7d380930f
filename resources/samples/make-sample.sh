#!/usr/bin/env bash
# Draws sample.gif, the animation the main job converts: a ball bouncing
# across the picture over a growing bar, 24 frames of 160 x 120 pixels at
# 80 ms each, looping forever. Needs ImageMagick's convert; the GIF in the
# repository was made with ImageMagick 6.9.11 and gifsicle -O2.
#   resources/samples/make-sample.sh [output file]
set -euo pipefail
out=${1:-"$(dirname "$0")/sample.gif"}
frames=24
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((i = 0; i < frames; i++)); do
  x=$((20 + i * 120 / (frames - 1)))
  phase=$(((i * 2) % 12))                       # two bounces a cycle of 12 frames
  height=$(((6 - phase) * (6 - phase)))         # 36 at the floor, 0 at the top
  y=$((30 + height * 55 / 36))
  bar=$((8 + i * 144 / (frames - 1)))
  convert -size 160x120 xc:'#1d2b53' \
    -fill '#29366f' -draw "rectangle 0,90 159,119" \
    -fill '#101830' -draw "ellipse $x,92 $((14 - height / 6)),4 0,360" \
    -fill '#ffcd3c' -draw "circle $x,$y $((x + 12)),$y" \
    -fill '#ff6f3c' -draw "circle $((x - 4)),$((y - 4)) $((x - 1)),$((y - 4))" \
    -fill '#41a6f6' -draw "rectangle 8,106 $bar,111" \
    "$(printf '%s/f%02d.gif' "$work" "$i")"
done
convert -delay 8 -loop 0 "$work"/f*.gif -layers Optimize "$work/sample.gif"
if command -v gifsicle >/dev/null; then
  gifsicle -O2 "$work/sample.gif" -o "$out"
else
  cp "$work/sample.gif" "$out"
fi
echo "$out"
