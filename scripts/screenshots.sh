#!/usr/bin/env bash
# Refreshes the README's screenshots in docs/screenshots: builds the plain
# preset and grabs every window offscreen (tests/planner/ui/Screenshots_test).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target Screenshots_test
mkdir -p docs/screenshots
QT_QPA_PLATFORM=offscreen VARNAK_SCREENSHOTS="$PWD/docs/screenshots" build/default/tests/planner/ui/Screenshots_test
ls -l docs/screenshots
