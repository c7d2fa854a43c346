#!/usr/bin/env bash
# Installs what is missing, builds the plain and the sanitizer presets and
# runs every test of both, runs the tests of many threads at once under
# ThreadSanitizer, builds an ordinary Release tree without presets (warnings
# as errors) and runs its tests, installs it and checks the installed files,
# builds its Debian package and installs that into a fresh Debian 12 root,
# then builds a consumer of the installed shared library. What CI runs.
#
#   bash scripts/test.sh
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
jobs=$(nproc)

for preset in default sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# The tests of many threads at once, under ThreadSanitizer.
echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# A parameter without a readable name shows up in the test's name as raw
# bytes (with addresses that change from build to build).
if ctest --preset default -N | grep -E '[0-9]+-byte object'; then
  echo "These tests' parameters need a PrintTo that names them." >&2
  exit 1
fi

echo "== release (plain CMake, no preset)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVARNAK_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure

echo "== install and package"
bash scripts/install-check.sh build/release
bash scripts/package-check.sh build/release

bash scripts/consumer-check.sh
