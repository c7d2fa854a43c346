#!/usr/bin/env bash
# The GTFS import benchmark: a generated feed of about STOP_TIMES stop times
# (default 7,000,000) imported by varnak-cli import-gtfs and, in the same
# run, by gtfs-import of the npm package gtfs into SQLite (not installed by
# the project: `npm install --prefix build/npm gtfs@4.18.2` with Node.js 20 or
# later, or gtfs@4.9.0 with Debian's Node.js 18, puts it where this script
# looks first, build/npm/node_modules/.bin/gtfs-import; else put its
# gtfs-import on PATH or name it in GTFS_IMPORT).
# Order A B A: the Varnak figure is the mean of its two runs. Wall time and
# peak memory come from /usr/bin/time -v; then the loading time (LoadGraph)
# of the imported database.
#
#   bash bench/gtfs/import.sh [STOP_TIMES]      (after cmake --build --preset default)
set -euo pipefail
. "$(dirname "$0")/../../scripts/help.sh" "$@"
[ $# -le 1 ] || usage_error "takes at most the number of stop times"
cd "$(dirname "$0")/../.."
rows=${1:-7000000}
[[ "$rows" =~ ^[0-9]+$ ]] || usage_error "STOP_TIMES is a number, not '$rows'"
build=build/default
work=${WORK:-/tmp/varnak-gtfs-bench}
local_import=build/npm/node_modules/.bin/gtfs-import
[ -x "$local_import" ] || local_import=$(command -v gtfs-import || true)
other=${GTFS_IMPORT:-$local_import}
command -v bc >/dev/null && [ -x /usr/bin/time ] || usage_error "needs bc and /usr/bin/time: sudo apt-get install bc time"
[ -x "$other" ] || usage_error "gtfs-import of the npm package gtfs is not installed (see above) and GTFS_IMPORT names none"
mkdir -p "$work"

[ -f "$work/feed.zip" ] || "$build/bench/gtfs-make-feed" "$work/feed" "$rows"
unzipped=$(du -sbL "$work/feed" | cut -f1)
rows=$(($(wc -l < "$work/feed/stop_times.txt") - 1))

# run NAME COMMAND...: wall seconds and peak kB of one run into $NAME.*
run() {
  local name=$1; shift
  /usr/bin/time -v "$@" > "$work/$name.out" 2> "$work/$name.time"
  awk -F': ' '/Elapsed/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$work/$name.time" > "$work/$name.wall"
  awk -F': ' '/Maximum resident/ {print $2}' "$work/$name.time" > "$work/$name.peak"
}
varnak() { rm -rf "$work/db-$1"; run "varnak-$1" "$build/bin/varnak-cli" import-gtfs "$work/feed.zip" --database "$work/db-$1" --replace; }
npm_gtfs() { rm -f "$work/npm.sqlite"; run npm "$other" --gtfsPath "$work/feed.zip" --sqlitePath "$work/npm.sqlite"; }

varnak 1
npm_gtfs
varnak 2

v_wall=$(echo "($(cat "$work/varnak-1.wall") + $(cat "$work/varnak-2.wall")) / 2" | bc -l)
v_peak=$(sort -n "$work/varnak-1.peak" "$work/varnak-2.peak" | tail -1)
n_wall=$(cat "$work/npm.wall")
n_peak=$(cat "$work/npm.peak")
printf 'feed: %d stop times, %d bytes unzipped, %d bytes zipped\n' "$rows" "$unzipped" "$(stat -L -c %s "$work/feed.zip")"
printf 'varnak-cli import-gtfs: %.1f s (runs %s and %s), %.0f stop times/s, peak %d kB\n' "$v_wall" \
  "$(cat "$work/varnak-1.wall")" "$(cat "$work/varnak-2.wall")" "$(echo "$rows / $v_wall" | bc -l)" "$v_peak"
printf 'gtfs-import (npm gtfs):  %.1f s, %.0f stop times/s, peak %d kB\n' "$n_wall" "$(echo "$rows / $n_wall" | bc -l)" "$n_peak"
printf 'ratio: %.1fx faster; peak memory %.0f%% of the unzipped feed (npm: %.0f%%)\n' "$(echo "$n_wall / $v_wall" | bc -l)" \
  "$(echo "$v_peak * 102400 / $unzipped" | bc -l)" "$(echo "$n_peak * 102400 / $unzipped" | bc -l)"
head -1 "$work/varnak-2.out"
"$build/bench/gtfs-load-graph" "$work/db-2"
