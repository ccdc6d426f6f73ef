#!/usr/bin/env bash
# Boots the Linux guest of tests/linux with the key latency benchmark and prints its results:
#   bench/linux/key-latency.sh [BUILD_DIR] [KEYS]
# BUILD_DIR defaults to build/release (cmake --preset release && cmake --build --preset release); KEYS is how
# many times each key is pressed through each of the two, cold and warm (default 1200).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
keys=${2:-1200}
guest=${TAPVANE_GUEST_DIR:-${XDG_CACHE_HOME:-$(cd ~ && pwd)/.cache}/tapvane/guest}
tapvane=$build/device/tapvane
bench=$build/bench/linux/linux_key_latency
for need in "$tapvane" "$bench"; do
  [[ -x $need ]] || { echo "key-latency: $need is missing; build $build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tapvane" layout build "$root/bench/linux/remap.txt" "$work/remap.lay"
printf '# the defaults\n' >"$work/defaults.txt"
"$tapvane" settings build "$work/defaults.txt" "$work/TapvaneLite.dat"
"$root/tests/linux/vm/initramfs.sh" "$work/guest.cpio" "$guest" --exe "$tapvane" --exe "$bench" \
  --file "$work/remap.lay" /guest/remap.lay --file "$work/TapvaneLite.dat" /guest/TapvaneLite.dat
"$root/tests/linux/vm/boot.sh" "$guest" "$work/guest.cpio" 600 /guest/linux_key_latency \
  /guest/tapvane /guest/remap.lay /guest/TapvaneLite.dat "$keys" 2>&1 | tr -d '\r' | grep -E '^latency|tapvane-guest: exit'
