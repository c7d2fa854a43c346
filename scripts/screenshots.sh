#!/usr/bin/env bash
# Refreshes the README's screenshots in docs/screenshots: builds the plain
# preset and grabs every window offscreen (tests/planner/ui/Screenshots_test).
# Installs what the tests need first (bash scripts/install-deps.sh test).
#
#   bash scripts/screenshots.sh
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target Screenshots_test
mkdir -p docs/screenshots
QT_QPA_PLATFORM=offscreen VARNAK_SCREENSHOTS="$PWD/docs/screenshots" build/default/tests/planner/ui/Screenshots_test
ls -l docs/screenshots
