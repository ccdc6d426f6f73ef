#!/usr/bin/env bash
# Builds and runs every test: the developer build, the address/undefined and thread sanitizer builds,
# a short run of each fuzz target, and the browser tests of the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --browser --guest
jobs=$(nproc)

run_preset() {
  local preset=$1
  echo "=== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
}

run_preset dev
run_preset asan
run_preset tsan

echo "=== fuzz: build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_all
echo "=== fuzz: short runs"
scripts/fuzz.sh 15

if [[ -x tests/browser/run.sh ]]; then
  echo "=== browser tests"
  tests/browser/run.sh build/dev/device/tapvane
fi
