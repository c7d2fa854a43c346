#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run
# Varnak. Idempotent; quiet when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libsimpleini-dev libsqlite3-dev
  libboost-dev libzip-dev libcsv-dev
  sqlite3 xvfb xauth xdg-utils imagemagick
  chromium wrk haproxy curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Test data: the third-party GTFS feed sample-gtfs-feed, into build/npm,
# where the import's tests look for it (they skip only when npm is absent).
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/build/npm"
if command -v npm >/dev/null && [ ! -f "$npm_dir/node_modules/sample-gtfs-feed/gtfs.zip" ]; then
  mkdir -p "$npm_dir"
  npm install --prefix "$npm_dir" --no-audit --no-fund --silent sample-gtfs-feed@0.13.0 >/dev/null
fi
