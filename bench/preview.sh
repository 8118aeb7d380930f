#!/usr/bin/env bash
# The main window's preview playing each benchmark GIF in a loop on a virtual X
# server (PreviewBench): frames painted against the file's own rate, processor
# time as a share of one core, and the memory it holds beyond the window. The
# large GIF plays once more retimed to 25 frames a second (large-25fps).
#     bench/preview.sh [seconds]      (default 20 s per GIF)
set -euo pipefail
source "$(dirname "$0")/common.sh"
command -v xvfb-run >/dev/null || {
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq xvfb xauth
}
cmake --build "$BUILD" --target PreviewBench >/dev/null
[ -f "$GIFS/large-25fps.gif" ] || gifsicle --no-warnings -d4 "$GIFS/large.gif" -o "$GIFS/large-25fps.gif"
for g in large large-25fps small odd long-tiny; do
  xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/bin/PreviewBench" "$GIFS/$g.gif" "${1:-20}" 2>&1 \
    | grep -v "does not support setting window masks\|XDG_RUNTIME_DIR"
done
