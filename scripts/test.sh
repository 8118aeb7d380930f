#!/usr/bin/env bash
# Installs what is needed, builds the tests twice (plain, and under
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs them with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
jobs=$(nproc)
for variant in plain asan; do
  dir=build-test-$variant
  sanitize=OFF; [ $variant = asan ] && sanitize=ON
  cmake -S . -B $dir -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_TESTS=ON -DVEXO_SANITIZE=$sanitize
  cmake --build $dir -j "$jobs"
  (cd $dir && ctest --output-on-failure -j "$jobs")
done
