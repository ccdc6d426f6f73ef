#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for the given number of seconds each (default 60),
# starting from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shopt -s nullglob
targets=(build/fuzz/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets built"
  exit 0
fi
mkdir -p artifacts/fuzz
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [[ -d "fuzz/corpus/${name#fuzz_}" ]] && cp -r "fuzz/corpus/${name#fuzz_}/." "$corpus/"
  echo "--- $name for ${seconds}s"
  log=$(mktemp)
  if ! "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix=artifacts/fuzz/ "$corpus" >"$log" 2>&1; then
    # A finding: show what the target said and where the input that caused it was written.
    grep -v -E '^(#[0-9]+|INFO:)' "$log" | head -n 40
    grep -E 'Test unit written' "$log" || true
    rm -rf "$corpus" "$log"
    exit 1
  fi
  tail -n 2 "$log"
  rm -rf "$corpus" "$log"
done
