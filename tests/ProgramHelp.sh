#!/usr/bin/env bash
# Every program and script answers -h and --help with its usage (standard
# output, status 0) and does nothing else, also where --help stands in the
# place of a value; one that needs an argument answers its absence with the
# usage or a message naming it on the error stream and status 2. Google
# Benchmark's programs (":benchmark") know --help only. Runs each in an
# empty folder, which must stay empty.
#
#   bash tests/ProgramHelp.sh PROGRAM[:needs-argument|:benchmark]...
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
streams=$(mktemp -d)
trap 'rm -rf "$work" "$streams"' EXIT
cd "$work"
passed=0 failed=0

# check WHAT EXPECTED_STATUS EXPECTED_STREAM COMMAND...
check() {
  local what=$1 expected=$2 stream=$3 status
  shift 3
  "$@" >"$streams/out" 2>"$streams/err" </dev/null
  status=$?
  local text
  text=$(cat "$streams/$stream")
  if [ "$status" -ne "$expected" ] || [ -z "$text" ] || [ -n "$(ls -A "$work")" ]; then
    echo "FAILED: $what: status $status (expected $expected), $stream: ${text:0:300}; left: $(ls -A "$work")"
    rm -rf "${work:?}"/* "$work"/.[!.]* 2>/dev/null
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

for entry in "$@"; do
  program=${entry%:*}
  name=$(basename "$program")
  check "$name --help" 0 out "$program" --help
  [ "$entry" = "$program:benchmark" ] || check "$name -h" 0 out "$program" -h
  if [ "$entry" = "$program:needs-argument" ]; then
    check "$name with --help for its argument" 0 out "$program" --help
    check "$name without an argument" 2 err "$program"
    check "$name ARG --help" 0 out "$program" new-folder --help
  fi
done
# A value's place: the folder of a command, the database of the server.
for entry in "$@"; do
  program=${entry%:*}
  case "$(basename "$program")" in
    varnak-cli)
      check "varnak-cli demo --help" 0 out "$program" demo --help
      check "varnak-cli towns --database --help" 0 out "$program" towns --database --help
      ;;
    varnak-server) check "varnak-server --database --help" 0 out "$program" --database --help ;;
  esac
done

for script in "$source_dir"/scripts/*.sh "$source_dir"/bench/*/*.sh; do
  name=${script#"$source_dir"/}
  [ "$name" = scripts/help.sh ] && continue
  check "$name --help" 0 out bash "$script" --help
  check "$name -h as a value" 0 out bash "$script" value -h
done
for script in run test screenshots consumer-check lint fresh-check; do
  check "scripts/$script.sh with an unknown argument" 2 err bash "$source_dir/scripts/$script.sh" unknown
done
check "scripts/install-deps.sh without an argument" 2 err bash "$source_dir/scripts/install-deps.sh"
check "bench/server/load.sh with an argument" 2 err bash "$source_dir/bench/server/load.sh" unknown

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
