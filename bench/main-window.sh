#!/usr/bin/env bash
# The main window's figures:
#   - start: from launching the program until its main window is painted on the
#     screen of a virtual X server, median of RUNS fresh starts after a warm-up,
#     beside an empty Qt window of the same size (EmptyWindowBench) and the
#     same window holding one line of text (EmptyWindowBench --label: what
#     Qt's first text costs any window), started in turn on the same server;
#   - adding 100 GIFs of the benchmark set (20 names for each of five files) to
#     the task list, median of RUNS runs (MainWindowBench, offscreen);
#   - adding 1,000 names of the small benchmark GIF the same way: the list's
#     cost per file must not grow with the rows already there.
#     bench/main-window.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
command -v xvfb-run >/dev/null || {
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq xvfb xauth
}
cmake --build "$BUILD" --target Vexo MainWindowBench EmptyWindowBench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$ROOT/scripts/register-install.sh" "$work/xdg"
export XDG_CONFIG_DIRS="$work/xdg" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One start: from launching the program until its main window has been painted
# and put on the screen (the program prints the clock then, and ends, when
# VEXO_FIRST_PAINT_PROBE=quit).
cat >"$work/starts.sh" <<'INNER'
set -euo pipefail
program=$1 yardstick=$2 runs=$3
since_start() {
  local start painted
  start=$(date +%s%N)
  painted=$(VEXO_FIRST_PAINT_PROBE=quit "$@" | sed -n 's/^first paint //p')
  echo $(( (painted - start) / 1000000 ))
}
for _ in $(seq "$runs"); do
  echo "$(since_start "$program") $(since_start "$yardstick") $(since_start "$yardstick" --label)"
done
INNER
# A first start of each warms the disk cache for the counted ones.
mapfile -t starts < <(xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/starts.sh" "$BUILD/bin/Vexo" \
                        "$BUILD/bin/EmptyWindowBench" "$((RUNS + 1))")
starts=("${starts[@]:1}")
median_of() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ours=$(printf '%s\n' "${starts[@]}" | cut -d' ' -f1 | median_of)
empty=$(printf '%s\n' "${starts[@]}" | cut -d' ' -f2 | median_of)
label=$(printf '%s\n' "${starts[@]}" | cut -d' ' -f3 | median_of)
echo "window painted: median $ours ms, an empty Qt window of its size $empty ms," \
     "the same with one line of text $label ms (runs, ours, empty and text: ${starts[*]})"
awk -v o="$ours" -v e="$empty" -v l="$label" \
  'BEGIN { printf "window / empty window: %.2f, window / one line of text: %.2f, text / empty: %.2f\n", o / e, o / l, l / e }'

files=()
for g in small partial large long-tiny odd; do
  for i in $(seq -w 1 20); do
    ln -sf "$GIFS/$g.gif" "$work/$g-$i.gif"
    files+=("$work/$g-$i.gif")
  done
done
# The offscreen platform has no window shapes and says so for every window.
"$BUILD/bin/MainWindowBench" --runs "$RUNS" "${files[@]}" 2> >(grep -v "does not support setting window masks" >&2)

many=()
mkdir -p "$work/many"
for i in $(seq -w 1 1000); do
  ln -sf "$GIFS/small.gif" "$work/many/small-$i.gif"
  many+=("$work/many/small-$i.gif")
done
"$BUILD/bin/MainWindowBench" --runs "$RUNS" "${many[@]}" 2> >(grep -v "does not support setting window masks" >&2)
