#!/usr/bin/env bash
# One GIF to MP4 through the main window (a Convert click, WindowRunBench) and
# through the program's command line (Vexo IN OUT.mp4), interleaved, with the
# same output settings. Prints each run and the medians of the process wall
# times, and the window's time from the click to the end of the run.
#     bench/window-vs-cli.sh [GIF] [runs]      (default $GIFS/large.gif, 5 runs)
set -euo pipefail
source "$(dirname "$0")/common.sh"
GIF=${1:-$GIFS/large.gif}
RUNS=${2:-5}
cmake --build "$BUILD" --target Vexo WindowRunBench >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config QT_QPA_PLATFORM=offscreen
# The program starts only where an installation is registered.
"$ROOT/scripts/register-install.sh" "$WORK/xdg" >/dev/null
export XDG_CONFIG_DIRS=$WORK/xdg
ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
: >"$WORK/cli" ; : >"$WORK/win" ; : >"$WORK/click"
for ((i = 1; i <= RUNS; i++)); do
  rm -f "$WORK"/out.mp4
  t=$(ms); "$BUILD/bin/Vexo" "$GIF" "$WORK/out.mp4" >"$WORK/cli.log" 2>&1 || { cat "$WORK/cli.log"; exit 1; }; echo $(( $(ms) - t )) >>"$WORK/cli"
  rm -f "$WORK"/out.mp4
  t=$(ms); "$BUILD/bin/WindowRunBench" "$GIF" "$WORK/out.mp4" 2>/dev/null >>"$WORK/click"
  echo $(( $(ms) - t )) >>"$WORK/win"
  echo "run $i: command line $(tail -1 "$WORK/cli") ms, window $(tail -1 "$WORK/win") ms (click to end $(tail -1 "$WORK/click") ms)"
done
cli=$(median <"$WORK/cli"); win=$(median <"$WORK/win"); click=$(median <"$WORK/click")
echo "median: command line $cli ms, window $win ms, window click to end $click ms"
awk -v c="$cli" -v w="$win" 'BEGIN {printf "window / command line: %.3f\n", w / c}'
