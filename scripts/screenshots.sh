#!/bin/sh
# Builds the screenshot driver when needed and photographs every window (or the
# named ones) on a virtual screen:
#     scripts/screenshots.sh [output folder] [window name ...]
# The folder defaults to build/screenshots. QT_FONT_DPI and QT_SCALE_FACTOR
# pass through, to look at other screen densities.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXO_BUILD_DIR:-$root/build}
out=${1:-$build/screenshots}
[ $# -gt 0 ] && shift
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target vexo_screenshots -- -j2
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/vexo_screenshots" "$out" "$@"
