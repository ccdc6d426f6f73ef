#!/usr/bin/env bash
# Builds the release tree and runs the tapvane tool with the given arguments (its help without any).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tapvane
exec build/release/device/tapvane "${@:---help}"
