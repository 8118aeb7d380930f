#!/usr/bin/env bash
# The main job: installs what is needed, builds the program and converts the
# bundled sample GIF into a video with the program's command line.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The optimised build, which the benchmarks in bench/ time as well.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_TESTS=OFF
cmake --build build

# The program starts only where an installation was registered. The build tree
# counts as installed the way `cmake --install` does it; without the rights to
# write the system config folder, the registration goes into the build tree
# and this run is pointed at it.
system_dirs=${XDG_CONFIG_DIRS:-/etc/xdg}
if ! ./scripts/register-install.sh 2>/dev/null; then
  ./scripts/register-install.sh "$PWD/build/xdg"
  export XDG_CONFIG_DIRS="$PWD/build/xdg:$system_dirs"
fi

out_dir=$(mktemp -d)
video=$(build/bin/Vexo resources/samples/sample.gif "$out_dir/sample.mp4")
echo "Converted resources/samples/sample.gif to $video"
