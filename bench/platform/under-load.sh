#!/usr/bin/env bash
# Runs a benchmark bound to the given host cores with a CPU-bound process on each of them, as when other
# work shares the machine; the loads end with the script. The same command under `taskset -c CORES`
# alone is the quiet case to compare with.
#
# usage: bench/platform/under-load.sh CORES COMMAND [ARGS...]      e.g. under-load.sh 2,3 build/release/...
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: under-load.sh CORES COMMAND [ARGS...]  (CORES as taskset takes them: 2,3)" >&2; exit 2; }
cores=$1
shift
loads=()
trap '[[ ${#loads[@]} -eq 0 ]] || kill "${loads[@]}" 2>/dev/null' EXIT
for core in ${cores//,/ }; do
  taskset -c "$core" sh -c 'while :; do :; done' &
  loads+=($!)
done
taskset -c "$cores" "$@"
