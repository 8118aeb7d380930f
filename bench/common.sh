# Sourced by the benchmark scripts: builds the release drivers and the GIF set.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
GIFS=${GIFS:-${TMPDIR:-/tmp}/benchgifs}
RUNS=${RUNS:-3}
command -v ffmpeg >/dev/null && command -v convert >/dev/null && command -v gifsicle >/dev/null \
  && [ -x /usr/bin/time ] || {
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq ffmpeg imagemagick gifsicle time
}
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_TESTS=OFF -DVEXO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target EngineBench >/dev/null
for g in small partial large long-tiny odd; do
  [ -f "$GIFS/$g.gif" ] || "$ROOT/bench/tools/make-bench-gifs.sh" "$GIFS" small partial large long-tiny odd
done
OURS="$BUILD/bin/EngineBench"
