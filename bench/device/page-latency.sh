#!/usr/bin/env bash
# Measures the emulator page's key latency (see page-latency.mjs) with the release build.
#
# usage: bench/device/page-latency.sh [path/to/tapvane]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
tool=${1:-}
if [[ -z "$tool" ]]; then
  (cd "$repo" && cmake --preset release >/dev/null && cmake --build --preset release -j 4 --target tapvane)
  tool="$repo/build/release/device/tapvane"
fi
if ! command -v chromium >/dev/null || ! command -v npm >/dev/null; then
  "$repo/scripts/install-deps.sh" --browser
fi
(cd "$repo/tests/browser" && npm ci --no-audit --no-fund --silent)
exec node "$here/page-latency.mjs" "$tool"
