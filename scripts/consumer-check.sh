#!/usr/bin/env bash
# Installs libquillet.so from the plain build into a temporary prefix and
# builds and runs a small project outside the source tree against it, once
# through find_package(quillet) and once through pkg-config. Needs the
# default preset built.
#
#   bash scripts/consumer-check.sh
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments"
cd "$(dirname "$0")/.."

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install build/default --prefix "$prefix" >/dev/null
cp -r examples/consumer "$work/src"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null
LD_LIBRARY_PATH="$prefix/lib" "$work/build/consumer"

PKG_CONFIG_PATH="$prefix/lib/pkgconfig" c++ -o "$work/consumer-pc" "$work/src/main.cpp" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs quillet)
LD_LIBRARY_PATH="$prefix/lib" "$work/consumer-pc"
echo "consumer: 2 passed, 0 failed"
