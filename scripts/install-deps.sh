#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine. Safe to run again.
# --browser adds what the browser tests need, --guest the Linux guest of tests/linux (an emulator, a
# static busybox and a kernel unpacked into a cache folder); scripts/test.sh asks for both.
set -euo pipefail

browser="" guest=""
for option in "$@"; do
  case $option in
    --browser) browser=1 ;;
    --guest) guest=1 ;;
    *) echo "install-deps: unknown option $option (--browser, --guest)" >&2; exit 2 ;;
  esac
done

packages=(build-essential cmake ninja-build clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev libboost-dev nlohmann-json3-dev valgrind)
if [[ -n $browser ]]; then
  packages+=(chromium)
  # A machine may carry its own Node.js with npm; Debian's packages are only the fallback.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
# The Linux guest of tests/linux: the emulator and a static busybox for its initramfs (their
# recommendations, a GUI among them, are not needed).
guest_packages=(qemu-system-x86 busybox-static)

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
updated=""
apt_update() {
  [[ -n $updated ]] || $sudo apt-get update -qq
  updated=1
}
missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_of "${packages[@]}")
if ((${#missing[@]})); then
  apt_update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
[[ -n $guest ]] || exit 0

mapfile -t missing < <(missing_of "${guest_packages[@]}")
if ((${#missing[@]})); then
  apt_update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The guest's kernel: Debian's, whose evdev and uinput are modules. The package is unpacked into a cache
# folder rather than installed, so that nothing of this machine's own boot changes; the folder keeps the
# kernel image and the modules the guest loads, dependencies first (modules.order).
guest_dir=${TAPVANE_GUEST_DIR:-${XDG_CACHE_HOME:-$(cd ~ && pwd)/.cache}/tapvane/guest}
guest_modules=(evdev uinput)
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}'
}
kernel=$(kernel_package || true)
if [[ -z $kernel ]]; then
  apt_update
  kernel=$(kernel_package || true)
fi
[[ -n $kernel ]] || { echo "install-deps: no kernel package behind linux-image-amd64" >&2; exit 1; }
if [[ "$(cat "$guest_dir/package" 2>/dev/null)" != "$kernel" ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get download -q "$kernel" >/dev/null 2>&1) \
    || { apt_update; (cd "$work" && apt-get download -q "$kernel" >/dev/null); }
  dpkg -x "$work"/"$kernel"_*.deb "$work/root"
  tree=$(echo "$work"/root/lib/modules/*)
  rm -rf "$guest_dir" && mkdir -p "$guest_dir/modules"
  cp "$work"/root/boot/vmlinuz-* "$guest_dir/vmlinuz"
  # Each module after the ones its "depends=" field names; Debian's are plain .ko files.
  add_module() {
    local name=$1 file dep
    grep -qx "$name.ko" "$guest_dir/modules/modules.order" 2>/dev/null && return
    file=$(find "$tree/kernel" -name "$name.ko" -o -name "${name//_/-}.ko" | head -1)
    [[ -n $file ]] || { echo "install-deps: $kernel has no module $name" >&2; exit 1; }
    for dep in $(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | tr ',' ' '); do add_module "$dep"; done
    cp "$file" "$guest_dir/modules/$name.ko"
    echo "$name.ko" >>"$guest_dir/modules/modules.order"
  }
  for m in "${guest_modules[@]}"; do add_module "$m"; done
  echo "$kernel" >"$guest_dir/package"
fi
