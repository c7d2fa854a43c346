# Sourced by the project's scripts, first thing, as
#   . "$(dirname "$0")/help.sh" "$@"
# With -h or --help among the arguments it prints the script's opening
# comment (its usage) and ends the script with status 0, so that no script
# ever takes --help for a value. usage_error MESSAGE prints MESSAGE and the
# usage on standard error and ends the script with status 2.
script_usage() { sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$0"; }
usage_error() {
  { echo "$(basename "$0"): $1"; script_usage; } >&2
  exit 2
}
for argument in "$@"; do
  case "$argument" in
    -h | --help) script_usage; exit 0 ;;
  esac
done
unset argument
