#!/usr/bin/env bash
# Installs what is missing, builds Varnak (the program, varnak-cli and
# libquillet.so, in build/program), makes the demo database velmont in the
# repository's folder when it is missing (no window needed) and starts the
# program there: it finds its help page there (help/help.html) and opens
# velmont, the default database. The settings are kept in
# ~/.config/Varnak.ini. Without a display it stops after the demo database,
# with status 0, saying how to start the program or ask the database.
#
#   bash scripts/run.sh
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset program >/dev/null
cmake --build --preset program -j "$(nproc)"
[ -e velmont ] || build/program/bin/varnak-cli demo velmont

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Varnak is built (build/program/bin/varnak) and the demo database is in
./velmont, but the program is a desktop program and this session has no
display (neither DISPLAY nor WAYLAND_DISPLAY is set), so it is not started.
Start it from a desktop session, or ask the demo database on the command line:
    build/program/bin/varnak-cli query --database velmont \
        --from Port_Ellin --to Fennick --time 8.30 --day Thursday
MSG
  exit 0
fi
echo "Starting Varnak on display ${WAYLAND_DISPLAY:-$DISPLAY}; it runs until its main window is closed (or Ctrl+C here)."
exec build/program/bin/varnak
