#!/usr/bin/env bash
# Runs the unit tests of a build folder and prints only what matters: the one-line total when
# every test passes; the output of every test that failed, and the list of failures, otherwise.
# Arguments: the build folder, then any further ctest arguments.
set -uo pipefail
build=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" --output-on-failure "$@" > "$log" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
  grep -E '^[0-9]+% tests passed' "$log"
else
  # Everything but the lines of passing tests: failure output, the failed list and the total.
  grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$log"
fi
exit "$status"
