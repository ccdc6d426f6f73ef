#!/usr/bin/env bash
# Boots the guest kernel of GUEST_DIR with an initramfs that vm/initramfs.sh made and prints its serial
# console; the guest runs PROGRAM (a path inside it) with ARGS and powers off:
#   boot.sh GUEST_DIR INITRAMFS TIMEOUT_S PROGRAM [ARGS...]
# KVM where /dev/kvm opens and the processor shows its virtualisation extensions (a machine that is itself
# a guest may offer a /dev/kvm whose guests hang at their first instructions), else QEMU's own translator;
# TAPVANE_GUEST_ACCEL=kvm|tcg chooses. Exits 124 when the guest is still up after
# TIMEOUT_S seconds, else with QEMU's status; the guest program's own status is on the console.
set -euo pipefail
guest=$1 image=$2 timeout_s=$3 program=$4
shift 4
accel=tcg
if (exec 3<>/dev/kvm) 2>/dev/null && grep -qwE 'vmx|svm' /proc/cpuinfo; then accel=kvm; fi
accel=${TAPVANE_GUEST_ACCEL:-$accel}
args=$(IFS=,; echo "$*")
[[ $args != *' '* ]] || { echo "boot: a guest argument holds a space: $args" >&2; exit 2; }
exec timeout --kill-after=5 "$timeout_s" qemu-system-x86_64 -accel "$accel" -smp 2 -m 1024 \
  -nographic -no-reboot -monitor none -serial stdio -nodefaults \
  -kernel "$guest/vmlinuz" -initrd "$image" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1 tapvane_run=$program tapvane_args=$args"
