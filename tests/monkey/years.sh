#!/usr/bin/env bash
# Plays the monkey for YEARS game years with each SEED in turn, one after the other, and prints
# each run's summary and the game years played in total. Fails when one run fails.
#
#   tests/monkey/years.sh MONKEY YEARS SEED...
#   e.g. tests/monkey/years.sh build-asan/tests/monkey/veltrask-monkey 20 1 2 3 4 5
#
# Run it from the project root (the monkey reads Data/ there).
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: tests/monkey/years.sh MONKEY YEARS SEED..." >&2
  exit 2
fi
monkey=$1 years=$2
shift 2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
played=0 failed=0
for seed in "$@"; do
  start=$SECONDS
  if "$monkey" --seed "$seed" --years "$years"; then
    played=$((played + years))
    echo "monkey: seed $seed: $years game years in $((SECONDS - start)) s"
  else
    failed=$((failed + 1))
    echo "monkey: seed $seed FAILED after $((SECONDS - start)) s"
  fi
done
echo "monkey: $played game years played without a failure, $failed seeds failed"
[ "$failed" -eq 0 ]
