#!/usr/bin/env bash
# Shows the query server scaled out on one machine: two varnak-server
# processes, each over its own copy of the demo database, behind HAProxy
# (examples/haproxy/haproxy.cfg), all on loopback. Checks that HAProxy
# hands requests to both and that both give the same answer, then stops
# everything it started. Every port is a free one (the servers take theirs
# from the system; HAProxy tries random ones until it can bind one), so
# several runs at once do not collide. On a failure it prints the servers'
# and HAProxy's logs.
#
#   bash scripts/scale-out.sh
#
# SERVER and CLI name the varnak-server and varnak-cli to use (default: the
# program preset's, which scripts/run.sh builds, built when missing). Needs
# HAProxy and curl (bash scripts/install-deps.sh test installs them).
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments"
cd "$(dirname "$0")/.."

# HAProxy is in /usr/sbin, which is not on an ordinary user's PATH.
haproxy=$(PATH="$PATH:/usr/sbin:/sbin" command -v haproxy) ||
  { echo "scale-out: haproxy is not installed (bash scripts/install-deps.sh test)" >&2; exit 1; }
command -v curl >/dev/null || { echo "scale-out: curl is not installed (bash scripts/install-deps.sh test)" >&2; exit 1; }
server=${SERVER:-build/program/bin/varnak-server}
cli=${CLI:-build/program/bin/varnak-cli}
if [ ! -x "$server" ] || [ ! -x "$cli" ]; then
  cmake --preset program >/dev/null
  cmake --build --preset program -j "$(nproc)" --target varnak-server varnak-cli >/dev/null
fi
work=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do
      [ -f "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
    done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {
  for _ in $(seq 100); do
    curl -sf -o /dev/null "$1" && return 0
    sleep 0.1
  done
  echo "no answer from $1" >&2
  return 1
}

# Each server takes a free port and says which in its first line. Every
# connection it gets comes from HAProxy, so it bounds none per address.
"$cli" demo "$work/velmont"
ports=()
for n in 1 2; do
  cp -r "$work/velmont" "$work/copy$n"
  "$server" --listen 127.0.0.1:0 --database velmont="$work/copy$n" --threads 2 --connections-per-address 0 \
    >"$work/server$n.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/^varnak-server: listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/server$n.log")
    [ -n "$port" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "varnak-server $n did not start" >&2; exit 1; }
  ports+=("$port")
done
# HAProxy starts once both servers answer, so its first health checks pass.
wait_for "http://127.0.0.1:${ports[0]}/"
wait_for "http://127.0.0.1:${ports[1]}/"

# Whether process $1 holds the listening socket of loopback port $2 (read
# from /proc, so that another program answering on that port is not taken
# for it).
listens() {
  local inode
  for inode in $(awk -v port=":$(printf '%04X' "$2")" '$2 ~ port "$" && $4 == "0A" {print $10}' /proc/net/tcp); do
    ls -l "/proc/$1/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
  done
  return 1
}

# HAProxy's front on a random port below the system's ephemeral range, without
# SO_REUSEPORT (-dR) so that a port in use fails to bind; then another one.
front=""
for _ in $(seq 20); do
  try=$((20000 + RANDOM % 12000))
  VARNAK_FRONT="127.0.0.1:$try" VARNAK_SERVER1="127.0.0.1:${ports[0]}" VARNAK_SERVER2="127.0.0.1:${ports[1]}" \
    "$haproxy" -db -dR -f examples/haproxy/haproxy.cfg >"$work/haproxy.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    listens "$pid" "$try" && { front=$try; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$front" ]; then
    pids+=("$pid")
    break
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
[ -n "$front" ] || { echo "HAProxy could bind no port" >&2; exit 1; }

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
  exit 1
fi
echo "scale-out check passed: both servers answer behind HAProxy"
