#!/usr/bin/env bash
# Instructions an event costs on the typing stream, counted by callgrind (the same for the same binary
# whatever else the machine does): the whole loop (the engine and the test double that plays the device),
# the engine's own calls alone (onKeyEvent and onTimer, with what they ask of the double), and the bare
# layout lookup as the baseline.
#
# usage: bench/service/engine-instructions.sh [build-dir]     (default build/release)
set -euo pipefail
build=${1:-build/release}
tool=$build/bench/service/engine_instructions
[[ -x $tool ]] || { echo "engine-instructions.sh: $tool is not built (cmake --build --preset release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions NAME MODE [callgrind options]: the instructions collected, and the events played.
instructions() {
  local name=$1 mode=$2
  shift 2
  local events
  events=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/$name.out" "$@" "$tool" "$mode" 2>/dev/null)
  echo "$(awk '/^(summary|totals):/ {print $2; exit}' "$work/$name.out") $events"
}
read -r loop events < <(instructions loop loop)
read -r hook _ < <(instructions hook hook --toggle-collect='tapvane::service::Engine::onKeyEvent*' \
                                          --toggle-collect='tapvane::service::Engine::onTimer*')
read -r base _ < <(instructions base baseline)
awk -v l="$loop" -v h="$hook" -v b="$base" -v n="$events" 'BEGIN {
  printf "events    %d\n", n
  printf "loop      %.0f instructions/event\n", l / n
  printf "engine    %.0f instructions/event (onKeyEvent and onTimer)\n", h / n
  printf "baseline  %.1f instructions/event\n", b / n
  printf "ratio     %.1f (engine / baseline)\n", h / b }'
