#!/usr/bin/env bash
# Installs with apt-get what a fresh Debian 12 machine lacks for Varnak:
#
#   bash scripts/install-deps.sh run    building and running the program,
#                                       varnak-cli, varnak-server and
#                                       libquillet.so
#   bash scripts/install-deps.sh test   the above, and what the tests, the
#                                       sanitizer build, the screenshots and
#                                       the packaging checks add
#   bash scripts/install-deps.sh lint   the first, and clang-format and
#                                       clang-tidy for scripts/lint.sh
#
# Idempotent: installs only what is missing and says nothing when everything
# is there. Uses sudo when not run as root.
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -eq 1 ] || usage_error "takes one of run, test and lint"

# Building and running; file for the Debian package's dependencies (CPack
# reads the libraries' types with it).
run_packages=(
  build-essential cmake ninja-build pkg-config git file
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libxkbcommon-dev
  libicu-dev libsimpleini-dev libsqlite3-dev libboost-dev libzip-dev libcsv-dev
  xdg-utils
)
# What the tests add: the test and benchmark frameworks, clang with its
# sanitizer runtime, a virtual display and image tools for the window tests
# and screenshots, the SQLite shell; a browser (with its setuid sandbox, for
# a user without user namespaces, as in a chroot), a load generator, a load
# balancer and an HTTP client for the query server's tests and benchmarks;
# the validators of the desktop entry, the metainfo and the man pages, and
# debootstrap for the package's install test. Node.js and npm (Debian's,
# unless a node is already there) fetch the third-party GTFS feed below.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  sqlite3 xvfb xauth imagemagick
  chromium chromium-sandbox wrk haproxy curl
  desktop-file-utils appstream man-db debootstrap
)

# What scripts/lint.sh runs (run-clang-tidy comes with clang-tidy).
lint_packages=(clang-format clang-tidy)

case "$1" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  lint) wanted=("${run_packages[@]}" "${lint_packages[@]}") ;;
  *) usage_error "unknown set '$1': run, test or lint" ;;
esac

if [ "$1" = test ] && ! command -v npm >/dev/null; then
  if command -v node >/dev/null; then
    echo "install-deps: node is installed ($(command -v node)) but npm is not; install the npm of that node" >&2
    echo "(the tests import the npm package sample-gtfs-feed)" >&2
    exit 1
  fi
  wanted+=(nodejs npm)
fi

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== Installing with apt-get: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ "$1" = test ] || exit 0

# Test data: the third-party GTFS feed sample-gtfs-feed, into build/npm,
# where the import's tests look for it (they skip, saying so, without it).
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/build/npm"
if [ ! -f "$npm_dir/node_modules/sample-gtfs-feed/gtfs.zip" ]; then
  echo "== Installing the npm package sample-gtfs-feed into build/npm"
  mkdir -p "$npm_dir"
  npm install --prefix "$npm_dir" --no-audit --no-fund --loglevel=error sample-gtfs-feed@0.13.0 >/dev/null
fi
