#!/usr/bin/env bash
# The merge-distance benchmark: a feed of STOPS stops that share one name
# (default 100,000), scattered at random over about 100 km by 70 km, imported
# by varnak-cli import-gtfs --merge-distance 150. Wall time and peak memory
# from /usr/bin/time -v. To compare two builds, give the other varnak-cli in
# OTHER: the two are run in turn, A B A B.
#
#   bash bench/gtfs/merge-distance.sh [STOPS]     (after cmake --build --preset default)
set -euo pipefail
. "$(dirname "$0")/../../scripts/help.sh" "$@"
[ $# -le 1 ] || usage_error "takes at most the number of stops"
cd "$(dirname "$0")/../.."
stops=${1:-100000}
[[ "$stops" =~ ^[0-9]+$ ]] || usage_error "STOPS is a number, not '$stops'"
cli=build/default/bin/varnak-cli
work=${WORK:-/tmp/varnak-merge-bench}
mkdir -p "$work/feed"

awk -v n="$stops" 'BEGIN {
  srand(1)
  print "stop_id,stop_name,stop_lat,stop_lon" > "stops.txt"
  for (i = 0; i < n; i++) printf "s%d,Halt,%.6f,%.6f\n", i, 50 + rand() * 0.9, 10 + rand() * 1.0 > "stops.txt"
}' && mv stops.txt "$work/feed/"
printf 'route_id,route_short_name\nr,R1\n' > "$work/feed/routes.txt"
printf 'route_id,service_id,trip_id\nr,wk,t1\n' > "$work/feed/trips.txt"
printf 'trip_id,arrival_time,departure_time,stop_id,stop_sequence\nt1,08:00:00,08:00:00,s0,1\nt1,08:10:00,08:10:00,s1,2\n' \
  > "$work/feed/stop_times.txt"
printf 'service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\nwk,1,1,1,1,1,1,1,20260105,20260201\n' \
  > "$work/feed/calendar.txt"

run() {  # run NAME CLI
  rm -rf "$work/db-$1"
  /usr/bin/time -v "$2" import-gtfs "$work/feed" --database "$work/db-$1" --week-of 2026-01-07 --merge-distance 150 \
    > "$work/$1.out" 2> "$work/$1.time"
  printf '%s: %s s, peak %s kB: %s\n' "$1" "$(awk -F': ' '/Elapsed/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$work/$1.time")" \
    "$(awk -F': ' '/Maximum resident/ {print $2}' "$work/$1.time")" "$(head -1 "$work/$1.out")"
}
run this-1 "$cli"
if [ -n "${OTHER:-}" ]; then
  run other-1 "$OTHER"
  run this-2 "$cli"
  run other-2 "$OTHER"
fi
