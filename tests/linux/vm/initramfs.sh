#!/usr/bin/env bash
# Builds the guest's initramfs (cpio, newc): the static busybox, vm/init, the kernel modules of the guest
# folder that scripts/install-deps.sh fills, and what the arguments name:
#   initramfs.sh OUT.cpio GUEST_DIR [--exe FILE]... [--file FILE DEST]...
# --exe puts an executable in /guest under its own name, with every shared library ldd names at the path it
# has here and the dynamic loader; --file puts FILE at the guest path DEST. Debug information is stripped
# from the guest's copies.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

out=$1 guest=$2
shift 2
for need in "$guest/vmlinuz" "$guest/modules/modules.order"; do
  [[ -e $need ]] || { echo "initramfs: $need is missing; run scripts/install-deps.sh --guest" >&2; exit 1; }
done
busybox=$(command -v busybox || true)
if [[ -z $busybox ]] || ldd "$busybox" >/dev/null 2>&1; then
  echo "initramfs: no static busybox (Debian's busybox-static); run scripts/install-deps.sh --guest" >&2
  exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,guest,modules}
cp "$busybox" "$root/bin/busybox"
for applet in $("$busybox" --list); do [[ $applet == busybox ]] || ln -s busybox "$root/bin/$applet"; done
cp "$here/init" "$root/init"
while read -r module; do cp "$guest/modules/$module" "$root/modules/"; done <"$guest/modules/modules.order"
cp "$guest/modules/modules.order" "$root/modules/"

declare -A library_dirs=()
put() { # put FILE DEST: a copy without debug information where FILE is an ELF file
  mkdir -p "$root$(dirname "$2")"
  if [[ $(head -c 4 "$1" | od -An -c | tr -d ' ') == 177ELF ]]; then
    objcopy --strip-debug "$1" "$root$2"
  else
    cp "$1" "$root$2"
  fi
}
put_executable() {
  local exe=$1 lib
  put "$exe" "/guest/$(basename "$exe")"
  for lib in $(ldd "$exe" | awk '/=> \// {print $3} /^\t\// {print $1}'); do
    [[ -e $root$lib ]] && continue
    put "$(readlink -f "$lib")" "$lib"
    library_dirs[$(dirname "$lib")]=1
  done
}
while (($#)); do
  case $1 in
    --exe) put_executable "$2"; shift 2 ;;
    --file) put "$2" "$3"; shift 3 ;;
    *) echo "initramfs: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
(IFS=:; echo "${!library_dirs[*]}") >"$root/etc/library-path"

mkdir -p "$(dirname "$out")"
(cd "$root" && find . -mindepth 1 | "$busybox" cpio -o -H newc -R 0:0 >"$out.part" 2>/dev/null)
mv "$out.part" "$out"
