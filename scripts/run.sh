#!/usr/bin/env bash
# Builds the release tree and starts the emulator: the simulated phone in a web page on 127.0.0.1.
# Arguments go to `tapvane emulator` (--device DIR, --port N, --reset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tapvane
exec build/release/device/tapvane emulator "$@"
