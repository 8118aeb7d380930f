#!/bin/sh
# Redraws the default skin, the icons and the About banner into the source tree
# and rewrites app/ui/frame/DesignSkin.qrc. Usage: scripts/make-skin.sh [build dir]
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-skin}
cmake -S "$src" -B "$build" -G Ninja -DVEXO_SKINGEN=ON >/dev/null
cmake --build "$build" --target skingen
folder=$(sed -n 's/^VEXO_SKIN_FOLDER:STRING=//p' "$build/CMakeCache.txt")
QT_QPA_PLATFORM=offscreen "$build/bin/skingen" "$src" "${folder:-Default}"
