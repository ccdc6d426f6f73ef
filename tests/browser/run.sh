#!/usr/bin/env bash
# Runs the browser tests: installs Chromium and playwright-core, builds what the tests start (the tapvane
# tool and the page's stand-in device) in the developer build, then runs every *.test.mjs here.
# Screenshots go to artifacts/browser/. TAPVANE_BUILD_DIR names another build tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

"$repo/scripts/install-deps.sh" --browser
(cd "$here" && npm ci --no-audit --no-fund --silent)

if [[ -z "${TAPVANE_BUILD_DIR:-}" ]]; then
  (cd "$repo" && cmake --preset dev >/dev/null && cmake --build --preset dev -j 4 --target tapvane emulator_page_fixture)
fi
cd "$here"
exec node --test --test-concurrency=1 ./*.test.mjs
