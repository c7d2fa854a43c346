#!/usr/bin/env bash
# Installs with apt-get what a fresh Debian 12 machine lacks for Varnak:
#
#   bash scripts/install-deps.sh run    building and running the program,
#                                       varnak-cli, varnak-server and
#                                       libquillet.so
#   bash scripts/install-deps.sh test   the above, and what the tests, the
#                                       sanitizer build, the screenshots and
#                                       the packaging checks add
#
# Idempotent: installs only what is missing and says nothing when everything
# is there. Uses sudo when not run as root.
set -euo pipefail

# Building and running.
run_packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libxkbcommon-dev
  libicu-dev libsimpleini-dev libsqlite3-dev libboost-dev libzip-dev libcsv-dev
  xdg-utils
)
# What the tests add: the test and benchmark frameworks, clang with its
# sanitizer runtime, a virtual display and image tools for the window tests
# and screenshots, the SQLite shell; a browser, a load generator, a load
# balancer and an HTTP client for the query server's tests and benchmarks;
# the validators of the desktop entry, the metainfo and the man pages, and
# debootstrap for the package's install test.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  sqlite3 xvfb xauth imagemagick
  chromium wrk haproxy curl
  desktop-file-utils appstream man-db debootstrap
)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: bash scripts/install-deps.sh run|test" >&2
    exit 2
    ;;
esac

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
# where the import's tests look for it (they skip only when npm is absent).
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/build/npm"
if command -v npm >/dev/null && [ ! -f "$npm_dir/node_modules/sample-gtfs-feed/gtfs.zip" ]; then
  mkdir -p "$npm_dir"
  npm install --prefix "$npm_dir" --no-audit --no-fund --silent sample-gtfs-feed@0.13.0 >/dev/null
fi
