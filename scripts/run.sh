#!/usr/bin/env bash
# Installs what is missing, builds Varnak (the program, varnak-cli and
# libquillet.so, in build/program) and starts it from the repository's
# folder: the help page is found there (help/help.html) and, on the first
# run, Varnak creates its demo database velmont there. The settings are kept
# in ~/.config/Varnak.ini.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset program >/dev/null
cmake --build --preset program -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Varnak is built (build/program/bin/varnak), but it is a desktop program and
this session has no display (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it from a desktop session, or give it a virtual display:
    xvfb-run -a bash scripts/run.sh
MSG
  exit 1
fi
exec build/program/bin/varnak
