#!/usr/bin/env bash
# Load runs of varnak-server with wrk, on loopback only and bounded in time:
# requests per second and p50/p99 latency at 1, 8 and 64 connections on the
# demo database (the HTML page) and on the generated benchmark network
# (10,000 towns, 6 M stop times; JSON), then a soak run of SOAK seconds at 8
# connections on the generated network with the server's resident memory
# sampled along the way. Each run asks a list of questions in turn (random
# towns, times and weekdays, fixed seed). Needs the default preset built
# (varnak-server, varnak-cli, server-make-network). SERVER names another
# varnak-server to run, for a run against a build of other code.
#
#   DURATION=10 SOAK=60 THREADS=8 bash bench/server/load.sh
set -euo pipefail
. "$(dirname "$0")/../../scripts/help.sh" "$@"
[ $# -eq 0 ] || usage_error "takes no arguments (DURATION, SOAK, THREADS and PORT come from the environment)"
cd "$(dirname "$0")/../.."

duration=${DURATION:-10}
soak=${SOAK:-60}
threads=${THREADS:-8}
port=${PORT:-18090}
build=build/default
data=$build/bench-data
mkdir -p "$data"

[ -e "$data/velmont" ] || "$build/bin/varnak-cli" demo "$data/velmont"
[ -e "$data/generated" ] || "$build/bench/server-make-network" "$data/generated"

# Questions: COUNT random pairs of the database's towns, times and weekdays.
questions() {
  local name=$1 format=$2
  sqlite3 "$data/$name/timetable.sqlite" "SELECT DISTINCT town FROM routestowns" |
    awk -v db="$name" -v format="$format" 'BEGIN { srand(19) }
      { town[n++] = $0 }
      END {
        split("Monday Tuesday Wednesday Thursday Friday Saturday Sunday", days, " ")
        for (i = 0; i < 500; i++) {
          day = int(rand() * 8); weekday = day == 0 ? "" : days[day]
          printf "/scripts/cadencia.exe?database=%s&Departure=%s&Arrival=%s&Hour=%02d&Minute=%02d&WeekDay=%s%s\n",
            db, town[int(rand() * n)], town[int(rand() * n)], int(rand() * 24), int(rand() * 60), weekday, format
        }
      }' > "$data/$name.questions"
}
questions velmont ""
questions generated "&format=json"

"${SERVER:-$build/bin/varnak-server}" --listen "127.0.0.1:$port" --threads "$threads" \
  --database velmont="$PWD/$data/velmont" --database generated="$PWD/$data/generated" > "$data/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done
rss() { awk '/VmRSS/ { print $2 }' "/proc/$server/status"; }

# wrk's summary as: requests/s p50 p99 errors
run() {
  local name=$1 connections=$2 seconds=$3
  local wrk_threads=$((connections < 4 ? connections : 4))
  wrk -t "$wrk_threads" -c "$connections" -d "${seconds}s" --timeout 10s --latency \
    -s bench/server/questions.lua "http://127.0.0.1:$port" -- "$data/$name.questions" > "$data/wrk.out"
  awk '/Requests\/sec/ { rps = $2 }
       /^ +50%/ { p50 = $2 } /^ +99%/ { p99 = $2 }
       /Non-2xx/ { errors += $NF } /Socket errors/ { errors += 1 }
       END { printf "%10s %8s %8s %6d\n", rps, p50, p99, errors }' "$data/wrk.out"
}

# Warm up: the first question of each database builds its model.
for name in velmont generated; do
  curl -sf -o /dev/null "http://127.0.0.1:$port$(head -1 "$data/$name.questions")"
done
echo "server threads: $threads, $duration s per run, $(nproc) processors"
printf '%-10s %5s %10s %8s %8s %6s\n' database conns "req/s" p50 p99 errors
for name in velmont generated; do
  for connections in 1 8 64; do
    printf '%-10s %5d %s\n' "$name" "$connections" "$(run "$name" "$connections" "$duration")"
  done
done

echo "soak: $soak s at 8 connections on generated"
before=$(rss)
( for _ in $(seq $((soak / 5))); do sleep 5; rss; done ) > "$data/rss.samples" &
sampler=$!
printf 'req/s p50 p99 errors: %s\n' "$(run generated 8 "$soak")"
wait $sampler || true
after=$(rss)
echo "resident memory (kB): before $before, after $after, samples $(tr '\n' ' ' < "$data/rss.samples")"
