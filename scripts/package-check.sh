#!/usr/bin/env bash
# Builds the Debian package of a build tree (default: build/release) with
# CPack and installs it with apt into a fresh Debian 12 root, as a user
# would (apt install ./varnak_*.deb); then varnak-cli makes the demo
# database there and asks it. The root is made once with debootstrap and
# kept as build/debian12-root.tar, apt's downloads in build/debian12-apt, so
# a second run needs no download of the base system. Needs root (chroot).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build/release}
mirror=http://deb.debian.org/debian

(cd "$tree" && cpack -G DEB >/dev/null)
deb=$(ls "$tree"/varnak_*_amd64.deb)
echo "== package: $deb ($(du -k "$deb" | cut -f1) KiB)"

base=build/debian12-root.tar
if [ ! -f "$base" ]; then
  echo "== making a Debian 12 root with debootstrap (once; kept as $base)"
  made=$(mktemp -d)
  debootstrap --variant=minbase bookworm "$made" "$mirror" >/dev/null
  tar -C "$made" -cf "$base.partial" .
  rm -rf "$made"
  mv "$base.partial" "$base"
fi

root=$(mktemp -d)
mkdir -p build/debian12-apt
cleanup() {
  umount "$root/var/cache/apt/archives" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mount --bind build/debian12-apt "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -q >/dev/null
if ! in_root sh -c 'cd /tmp && apt-get install -y -q ./varnak_*.deb' >"$root/apt.log" 2>&1; then
  cat "$root/apt.log" >&2
  exit 1
fi
grep -E '^([0-9]+ upgraded|Need to get|After this operation)' "$root/apt.log"
in_root varnak --version
in_root varnak-cli demo /tmp/velmont
in_root varnak-cli query --database /tmp/velmont --from Port_Ellin --to Fennick --time 8.30 --day Thursday
in_root test -f /usr/lib/pkgconfig/quillet.pc -a -f /usr/include/quillet/quillet/ObjList.h -a -f /usr/lib/libquillet.so
echo "package-check: passed"
