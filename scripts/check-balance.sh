#!/usr/bin/env bash
# Plays the game headless with veltrask-sim: the careful player must reach the highest title in
# 4 to 8 game years (seeds 1-3), and every strategy plays 3 years in the sanitizer build with the
# weekly invariants (money within its limits, stock within 0..capacity, levels within 0..9, no
# counter wrapped). Arguments: the normal and the sanitizer build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
asan=${2:-build-asan}
status=0

for seed in 1 2 3; do
  out=$("$build/tools/sim/veltrask-sim" --strategy careful --years 8 --seed "$seed")
  week=$(printf '%s\n' "$out" | sed -n 's/^title_9_week,//p')
  if [ -z "$week" ] || [ "$week" -lt 193 ] || [ "$week" -gt 384 ]; then
    echo "careful seed $seed: the highest title came in week ${week:-?}, not in years 4-8"
    status=1
  else
    echo "careful seed $seed: the highest title in week $week"
  fi
done

if [ -x "$asan/tools/sim/veltrask-sim" ]; then
  for strategy in careful relaxed poor idle; do
    if "$asan/tools/sim/veltrask-sim" --strategy "$strategy" --years 3 --seed 1 > /dev/null; then
      echo "$strategy: 3 years under the sanitizers, invariants held"
    else
      echo "$strategy: failed under the sanitizers"
      status=1
    fi
  done
fi
exit $status
