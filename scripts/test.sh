#!/usr/bin/env bash
# Installs what is missing, builds the plain and the sanitizer presets and
# runs every test of both, then builds a consumer of the installed shared
# library.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

for preset in default sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

bash scripts/consumer-check.sh
