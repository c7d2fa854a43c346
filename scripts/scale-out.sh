#!/usr/bin/env bash
# Shows the query server scaled out on one machine: two varnak-server
# processes, each over its own copy of the demo database, behind HAProxy
# (examples/haproxy/haproxy.cfg), all on loopback. Checks that HAProxy
# hands requests to both and that both give the same answer, then stops
# everything it started. Ports: FRONT (default 18080) for HAProxy, the two
# above it for the servers.
set -euo pipefail
cd "$(dirname "$0")/.."

front=${FRONT:-18080}
server=${SERVER:-build/default/bin/varnak-server}
cli=${CLI:-build/default/bin/varnak-cli}
[ -x "$server" ] && [ -x "$cli" ] ||
  cmake --build --preset default -j "$(nproc)" --target varnak-server varnak-cli >/dev/null
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$cli" demo "$work/velmont"
for n in 1 2; do
  cp -r "$work/velmont" "$work/copy$n"
  "$server" --listen "127.0.0.1:$((front + n))" --database velmont="$work/copy$n" --threads 2 \
    >"$work/server$n.log" 2>&1 &
  pids+=($!)
done
# HAProxy starts once both servers answer, so its first health checks pass.
wait_for() {
  for _ in $(seq 100); do
    curl -sf -o /dev/null "$1" && return 0
    sleep 0.1
  done
  echo "no answer from $1" >&2
  return 1
}
wait_for "http://127.0.0.1:$((front + 1))/"
wait_for "http://127.0.0.1:$((front + 2))/"
VARNAK_FRONT="127.0.0.1:$front" VARNAK_SERVER1="127.0.0.1:$((front + 1))" \
  VARNAK_SERVER2="127.0.0.1:$((front + 2))" haproxy -db -f examples/haproxy/haproxy.cfg >"$work/haproxy.log" 2>&1 &
pids+=($!)

url="http://127.0.0.1:$front/scripts/cadencia.exe?database=velmont&Departure=Port_Ellin&Arrival=Tillbury&Hour=08&Minute=00&WeekDay=Monday&format=json"
wait_for "$url"
seen=()
answers=()
for _ in $(seq 8); do
  reply=$(curl -sf -D "$work/headers" "$url")
  seen+=("$(tr -d '\r' <"$work/headers" | awk -F': ' 'tolower($1)=="x-varnak-server"{print $2}')")
  answers+=("$reply")
done
servers=$(printf '%s\n' "${seen[@]}" | sort -u | tr '\n' ' ')
distinct=$(printf '%s\n' "${answers[@]}" | sort -u | wc -l)
echo "answered by: $servers"
echo "answer: ${answers[0]}"
if [ "$servers" != "varnak1 varnak2 " ] || [ "$distinct" -ne 1 ]; then
  echo "scale-out check failed (servers: $servers, distinct answers: $distinct)" >&2
  cat "$work/haproxy.log" >&2
  exit 1
fi
echo "scale-out check passed: both servers answer behind HAProxy"
