#!/usr/bin/env bash
# Tries the README's two Quick start commands as a newcomer would, on a fresh
# minimal Debian 12: restores a pristine root (made once with debootstrap
# --variant=minbase and kept as an archive), clones the repository into it
# and runs `bash scripts/run.sh`, then `bash scripts/test.sh`, as root and as
# a normal user (with sudo, without a password; Debian's PATH for users,
# which lacks /usr/sbin). Prints each command's exit status, time and the
# packages its set-up installed; the whole output of each command is kept
# beside the root. Needs root, or sudo; uses chroot, with /proc, /sys and /dev
# mounted so that the test command's own debootstrap works inside, and
# unmounts everything when it ends. Exit status 0 when every command exited 0.
#
#   bash scripts/fresh-check.sh [--dir DIR] [--as root|user|both] [--commit REV] [--cpus LIST]
#
#   --dir DIR      where the pristine archive, the roots, the logs and apt's
#                  downloads are kept (default build/fresh-check)
#   --as WHO       root, user or both (default both, one after the other)
#   --commit REV   the commit to clone (default HEAD; it must be committed)
#   --cpus LIST    the processors the commands may use (taskset -c LIST), so
#                  that the builds see only that many cores
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"

dir=build/fresh-check
who=both
rev=HEAD
cpus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dir | --as | --commit | --cpus)
      [ $# -ge 2 ] && [ "${2#-}" = "$2" ] || usage_error "$1 needs a value"
      case "$1" in
        --dir) dir=$2 ;;
        --as) who=$2 ;;
        --commit) rev=$2 ;;
        --cpus) cpus=$2 ;;
      esac
      shift 2
      ;;
    *) usage_error "unknown argument '$1'" ;;
  esac
done
case "$who" in
  root) runs=(root) ;;
  user) runs=(user) ;;
  both) runs=(root user) ;;
  *) usage_error "--as takes root, user or both, not '$who'" ;;
esac

cd "$(dirname "$0")/.."
repo=$PWD
commit=$(git rev-parse --verify --quiet "$rev^{commit}") || usage_error "'$rev' is no commit of this repository"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
mirror=http://deb.debian.org/debian
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
base=$dir/debian12-minbase.tar
pinned=()
[ -z "$cpus" ] || pinned=(taskset -c "$cpus")

# The pristine root, made once (several runs at once wait for the first).
(
  flock 9
  if [ ! -f "$base" ]; then
    echo "== making a minimal Debian 12 root with debootstrap (once; kept as $base)"
    made=$(mktemp -d)
    chmod 755 "$made"
    $sudo debootstrap --variant=minbase bookworm "$made" "$mirror" >"$dir/debootstrap.log" 2>&1 ||
      { tail -n 20 "$dir/debootstrap.log" >&2; $sudo rm -rf --one-file-system "$made"; exit 1; }
    $sudo tar -C "$made" -cf "$base.partial" .
    $sudo rm -rf --one-file-system "$made"
    $sudo mv "$base.partial" "$base"
  fi
) 9>"$dir/base.lock"

# Ends what still runs inside root $1, unmounts everything below it (deepest
# first) and removes it; refuses to remove it while anything is mounted.
tidy() {
  local root=$1 pid mount
  [ -d "$root" ] || return 0
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$($sudo readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && $sudo kill -9 "$pid" 2>/dev/null
  done
  for mount in $(awk -v root="$root" 'index($2, root "/") == 1 {print $2}' /proc/self/mounts | sort -r); do
    $sudo umount "$mount" 2>/dev/null || $sudo umount -l "$mount"
  done
  if awk -v root="$root" 'index($2, root "/") == 1 {found = 1} END {exit !found}' /proc/self/mounts; then
    echo "fresh-check: something is still mounted under $root; not removing it" >&2
    return 1
  fi
  $sudo rm -rf --one-file-system "$root"
}

current=""
trap '[ -z "$current" ] || tidy "$current"' EXIT

# Runs command $2 (a shell command line) in root $1: as root with root's
# PATH, or as the user newcomer through a login shell (Debian's user PATH).
in_root() {
  local root=$1 as=$2 command=$3
  if [ "$as" = root ]; then
    $sudo "${pinned[@]}" chroot "$root" env -i HOME=/root TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$command" </dev/null
  else
    $sudo "${pinned[@]}" chroot "$root" env -i TERM=dumb PATH=/usr/bin:/bin \
      su - newcomer -c "$command" </dev/null
  fi
}

installed() { in_root "$1" root "dpkg-query -W -f '\${db:Status-Abbrev}\n' | grep -c '^ii'"; }

# The README's commands, in the clone, each with its status, time and what
# its set-up installed.
status=0
for as in "${runs[@]}"; do
  root=$dir/root-$as
  tidy "$root"
  current=$root
  mkdir -p "$root" "$dir/apt-$as/partial"
  echo "== $as: restoring the pristine root into $root"
  $sudo tar -C "$root" -xf "$base"
  $sudo chmod 755 "$root"
  # The network as this machine reaches it: its resolver, and the local
  # certificate authorities that a network which inspects TLS needs (added to
  # the root's store when ca-certificates is installed there).
  $sudo cp /etc/resolv.conf "$root/etc/resolv.conf"
  $sudo mkdir -p "$root/usr/local/share/ca-certificates"
  $sudo cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" 2>/dev/null || true
  # No service that a package installs starts inside the root.
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$root/usr/sbin/policy-rc.d" >/dev/null
  $sudo chmod 755 "$root/usr/sbin/policy-rc.d"
  $sudo mount -t proc proc "$root/proc"
  $sudo mount --rbind /sys "$root/sys" && $sudo mount --make-rslave "$root/sys"
  $sudo mount --rbind /dev "$root/dev" && $sudo mount --make-rslave "$root/dev"
  # apt's downloads are kept for the next run (its counts stay the same).
  $sudo mount --bind "$dir/apt-$as" "$root/var/cache/apt/archives"

  if [ "$as" = root ]; then
    home=/root owner=root
  else
    home=/home/newcomer owner=newcomer
    echo "== $as: adding the user newcomer, with sudo"
    in_root "$root" root "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q sudo" \
      >"$dir/$as-sudo.log" 2>&1 || { tail -n 20 "$dir/$as-sudo.log" >&2; exit 1; }
    in_root "$root" root "useradd -m -s /bin/bash -U newcomer && echo 'newcomer ALL=(ALL) NOPASSWD:ALL' >/etc/sudoers.d/newcomer"
  fi
  # Cloned as the caller (git refuses to read another user's repository),
  # then handed to the user of the run.
  rm -rf "$dir/clone-$as"
  git clone -q --no-checkout "$repo" "$dir/clone-$as"
  git -C "$dir/clone-$as" -c advice.detachedHead=false checkout -q "$commit"
  $sudo mv "$dir/clone-$as" "$root$home/varnak"
  in_root "$root" root "chown -R $owner: $home/varnak"
  echo "== $as: cloned $(git log -1 --format='%h %s' "$commit" | cut -c1-72)"

  for script in run test; do
    log=$dir/$as-$script.log
    before=$(installed "$root")
    start=$(date +%s)
    code=0
    in_root "$root" "$as" "cd ~/varnak && bash scripts/$script.sh" >"$log" 2>&1 || code=$?
    took=$(($(date +%s) - start))
    added=$(($(installed "$root") - before))
    # apt's first "Need to get [CACHED/]TOTAL of archives" is the set-up's.
    download=$(sed -nE 's#^Need to get ([0-9.,]+ [kMG]?B)(/([0-9.,]+ [kMG]?B))? of archives.*#\1|\3#p' "$log" |
      head -n 1 | awk -F'|' '{print ($2 != "") ? $2 : $1}')
    printf '%-5s bash scripts/%s.sh: exit %d after %d min %02d s; %d packages installed (%s downloaded); log %s\n' \
      "$as" "$script" "$code" $((took / 60)) $((took % 60)) "$added" "${download:-nothing}" "$log"
    if [ "$code" -ne 0 ]; then
      status=1
      tail -n 40 "$log" | sed 's/^/    /'
      break
    fi
  done
  tidy "$root"
  current=""
done
exit $status
