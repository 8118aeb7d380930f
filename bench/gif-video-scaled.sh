#!/usr/bin/env bash
# GIF -> MP4 at another size than the GIF's, as a task whose width and height
# were set in the output settings (EngineBench sets the job's size the way the
# dialog sets the task's): twice and half the GIF's size, rounded up to
# multiples of 4, beside `ffmpeg -vf fps=25,scale=W:H` with the same encoder
# settings (libx264 medium 2 Mb/s, yuv420p), interleaved.
#
# Scaling: ours composes and converts at the GIF's size (yuv444p for a larger
# video, so that each of its colour blocks keeps a GIF pixel's colour; yuv420p
# for a smaller one) and scales the planes with swscale's bicubic; ffmpeg's
# scale filter uses swscale's bicubic too (from the decoder's RGB). One frame
# of each output is compared (PSNR of luma and of both chroma planes) with the
# GIF's frame scaled by Lanczos.
#     bench/gif-video-scaled.sh [GIF names]    (default: small large odd)
source "$(dirname "$0")/common.sh"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(small large odd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ffq() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
x264='-c:v libx264 -preset medium -b:v 2M'
probe_frame=10

# psnr VIDEO W H GIF: the planes' PSNR of frame $probe_frame against the Lanczos reference.
psnr() {
  ffq -i "$4" -vf "fps=25,scale=$2:$3:flags=lanczos,select=eq(n\,$probe_frame)" -frames:v 1 -pix_fmt yuv420p \
      -f rawvideo "$WORK/ref.yuv"
  ffq -i "$1" -vf "select=eq(n\,$probe_frame)" -frames:v 1 -pix_fmt yuv420p -f rawvideo "$WORK/got.yuv"
  ffmpeg -nostdin -hide_banner -f rawvideo -pix_fmt yuv420p -s "$2x$3" -i "$WORK/got.yuv" \
         -f rawvideo -pix_fmt yuv420p -s "$2x$3" -i "$WORK/ref.yuv" -lavfi psnr -f null - 2>&1 \
    | sed -n 's/.*PSNR \(y:[0-9.inf]* u:[0-9.inf]* v:[0-9.inf]*\).*/\1/p'
}

for name in "${names[@]}"; do
  IFS=x read -r w h < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height \
                          -of csv=p=0:s=x "$GIFS/$name.gif")
  for factor in 2 0.5; do
    read -r sw sh < <(awk -v w="$w" -v h="$h" -v f="$factor" \
      'function up4(v) { v = int(v * f + 0.5); return int((v + 3) / 4) * 4 } BEGIN { print up4(w), up4(h) }')
    echo "== $name ${w}x${h} x$factor -> ${sw}x${sh}"
    "$ROOT/bench/tools/anchors.sh" -g "$GIFS" -o "$WORK/anchors" -r "$RUNS" -t "" \
      -x "ff-scaled-mp4=ffmpeg -nostdin -hide_banner -loglevel error -y -i {in} -vf fps=25,scale=$sw:$sh $x264 -pix_fmt yuv420p {out}.mp4" \
      -x "ours-scaled-mp4=$OURS video {in} {out}.mp4 25 ${sw}x${sh} 2M" "$name"
    awk 'FNR == 1 { f++ } { wall[f, FNR] = $1; n[f] = FNR }
         function median(f,   i, j, t, v) { for (i = 1; i <= n[f]; i++) v[i] = wall[f, i]
           for (i = 1; i <= n[f]; i++) for (j = i + 1; j <= n[f]; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
           return n[f] % 2 ? v[(n[f] + 1) / 2] : (v[n[f] / 2] + v[n[f] / 2 + 1]) / 2 }
         END { printf "ours / ffmpeg (median wall) = %.2f\n", median(2) / median(1) }' \
      "$WORK/anchors/$name.ff-scaled-mp4.record" "$WORK/anchors/$name.ours-scaled-mp4.record"
    for tool in ff-scaled-mp4 ours-scaled-mp4; do
      printf '%-10s %-16s PSNR against Lanczos, frame %d: %s dB\n' "$name" "$tool" "$probe_frame" \
        "$(psnr "$WORK/anchors/$name.$tool.mp4" "$sw" "$sh" "$GIFS/$name.gif")"
    done
  done
done
