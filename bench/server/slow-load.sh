#!/usr/bin/env bash
# Normal questions to varnak-server while slow clients hold connections, on
# loopback only and bounded in time (server-slow-load): for each count of
# slow clients in SLOW, NORMAL questions on the demo database spread over
# SECONDS, and how many of them were answered. SERVER names the
# varnak-server to run (default the default preset's), with the server's
# own default bounds. Needs the default preset built (server-slow-load).
#
#   SLOW="0 64 512" NORMAL=142 RUN_SECONDS=20 bash bench/server/slow-load.sh
set -euo pipefail
. "$(dirname "$0")/../../scripts/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments (SLOW, NORMAL, RUN_SECONDS, SERVER and PORT come from the environment)"
cd "$(dirname "$0")/../.."

build=build/default
server_program=${SERVER:-$build/bin/varnak-server}
slow_counts=${SLOW:-0 64 512}
normal=${NORMAL:-142}
seconds=${RUN_SECONDS:-20}
port=${PORT:-18091}
data=$build/bench-data
mkdir -p "$data"
[ -e "$data/velmont" ] || "$build/bin/varnak-cli" demo "$data/velmont"

"$server_program" --listen "127.0.0.1:$port" --threads 4 --database velmont="$PWD/$data/velmont" \
  > "$data/slow-server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done

target="/scripts/cadencia.exe?database=velmont&Departure=Port_Ellin&Arrival=Tillbury&Hour=08&Minute=00&WeekDay=Monday"
echo "server: $server_program; $normal normal questions over $seconds s per run"
for slow in $slow_counts; do
  "$build/bench/server-slow-load" "$port" "$slow" "$normal" "$seconds" "$target"
  sleep 1
done
