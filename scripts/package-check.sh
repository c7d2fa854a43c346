#!/usr/bin/env bash
# Builds the Debian package of a build tree (default: build/release) with
# CPack and installs it with apt into a fresh Debian 12 root, as a user
# would (apt install ./varnak_*.deb); then varnak-cli makes the demo
# database there and asks it. The root is made once with debootstrap and
# kept as build/debian12-root.tar, apt's downloads in build/debian12-apt, so
# a second run needs no download of the base system. The root's parts run
# through sudo when not run as root.
#
#   bash scripts/package-check.sh [BUILD_TREE]
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -le 1 ] || usage_error "takes at most one build tree"
cd "$(dirname "$0")/.."
tree=${1:-build/release}
[ -f "$tree/CMakeCache.txt" ] || usage_error "'$tree' is no build tree"
mirror=http://deb.debian.org/debian
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

(cd "$tree" && cpack -G DEB >/dev/null)
deb=$(ls "$tree"/varnak_*_amd64.deb)
echo "== package: $deb ($(du -k "$deb" | cut -f1) KiB)"

base=build/debian12-root.tar
if [ ! -f "$base" ]; then
  echo "== making a Debian 12 root with debootstrap (once; kept as $base)"
  made=$(mktemp -d)
  $sudo debootstrap --variant=minbase bookworm "$made" "$mirror" >/dev/null
  $sudo tar -C "$made" -cf "$base.partial" .
  $sudo rm -rf "$made"
  mv "$base.partial" "$base"
fi

root=$(mktemp -d)
log=$(mktemp)
mkdir -p build/debian12-apt
cleanup() {
  $sudo umount "$root/var/cache/apt/archives" 2>/dev/null || true
  $sudo umount "$root/proc" 2>/dev/null || true
  $sudo rm -rf "$root"
  rm -f "$log"
}
trap cleanup EXIT
$sudo tar -C "$root" -xf "$base"
$sudo mount -t proc proc "$root/proc"
$sudo mount --bind build/debian12-apt "$root/var/cache/apt/archives"
$sudo cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
$sudo cp "$deb" "$root/tmp/"

in_root() { $sudo chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -q >/dev/null
if ! in_root sh -c 'cd /tmp && apt-get install -y -q ./varnak_*.deb' >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
grep -E '^([0-9]+ upgraded|Need to get|After this operation)' "$log"
in_root varnak --version
in_root varnak-cli demo /tmp/velmont
in_root varnak-cli query --database /tmp/velmont --from Port_Ellin --to Fennick --time 8.30 --day Thursday
in_root test -f /usr/lib/pkgconfig/quillet.pc -a -f /usr/include/quillet/quillet/ObjList.h -a -f /usr/lib/libquillet.so
echo "package-check: passed"
