#!/usr/bin/env bash
# Builds varnak-server and starts it on the demo database velmont at
# 127.0.0.1:8080, where the search window's default Query URL points, so
# that "Launch Browser" shows the answer in the browser. The demo database
# is the folder velmont in the repository's folder, which the desktop
# program also uses (made by varnak-cli demo when missing).
# Extra arguments go to the server (--threads N, --listen ADDRESS:PORT;
# build/program/bin/varnak-server --help lists them all). Ctrl-C stops it.
#
#   bash scripts/serve.sh [--threads N] [--listen ADDRESS:PORT]
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset program >/dev/null
cmake --build --preset program -j "$(nproc)" --target varnak-server varnak-cli

[ -e velmont ] || build/program/bin/varnak-cli demo velmont
exec build/program/bin/varnak-server --listen 127.0.0.1:8080 --database velmont="$PWD/velmont" "$@"
