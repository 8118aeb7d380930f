#!/usr/bin/env bash
# Installs what is needed, builds the program and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_TESTS=OFF
cmake --build build
if [ -x build/bin/Vexo ] && [ -f resources/samples/sample.gif ]; then
  out=$(mktemp -d)/sample.mp4
  build/bin/Vexo resources/samples/sample.gif "$out"
  echo "Converted resources/samples/sample.gif to $out"
else
  echo "Built the engine library (build/bin/libClipconv.so); the program arrives with the command line."
fi
