#!/usr/bin/env bash
# Builds the release tree and starts the emulator: the simulated phone in a web page on 127.0.0.1.
# Arguments go to `tapvane emulator` (--device DIR, --port N, --reset).
#
# The tapvane executable stays in the build tree, at build/release/device/tapvane; the lines printed
# before the emulator starts say how to run it from a shell (the README's examples take it from PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tapvane
bin="$PWD/build/release/device"
cat <<TEXT
tapvane is $bin/tapvane. To run it from a shell (tapvane sim, tapvane layout ...), put it on PATH there:
    export PATH="$bin:\$PATH"
TEXT
exec "$bin/tapvane" emulator "$@"
