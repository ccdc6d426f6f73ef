#!/usr/bin/env bash
# Runs the browser tests: installs Chromium and playwright-core, then runs every *.test.mjs here against
# a build tree. With an argument, that is the tapvane executable of an existing build (its tree holds the
# page's stand-in device too); without one, the developer build is brought up to date first.
# Screenshots go to artifacts/browser/.
#
# usage: tests/browser/run.sh [path/to/build/device/tapvane]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [[ $# -ge 1 ]]; then
  tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  [[ -x "$tool" ]] || { echo "tests/browser/run.sh: $1 is not an executable" >&2; exit 2; }
  export TAPVANE_BUILD_DIR=$(dirname "$(dirname "$tool")")
else
  (cd "$repo" && cmake --preset dev >/dev/null && cmake --build --preset dev -j "$(nproc)" --target tapvane emulator_page_fixture)
  export TAPVANE_BUILD_DIR="$repo/build/dev"
fi

# A machine whose Node.js brings its own npm must not be given Debian's, which conflicts with it.
if ! command -v chromium >/dev/null || ! command -v npm >/dev/null; then
  "$repo/scripts/install-deps.sh" --browser
fi
(cd "$here" && npm ci --no-audit --no-fund --silent)
cd "$here"
# One file at a time (each boots its own devices); Debian 12's Node.js 18 has no --test-concurrency.
status=0
for file in ./*.test.mjs; do
  node --test "$file" || status=1
done
exit $status
