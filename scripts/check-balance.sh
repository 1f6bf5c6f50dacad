#!/usr/bin/env bash
# Plays the game headless with veltrask-sim, seeds 1-8, and fails when trading stops paying:
# - careful reaches the highest title in years 4-8 on every seed, relaxed within 10 years on at
#   least 6 of 8;
# - farm (never orders, pays every coin into the tracks) never reaches title 4 and ends every seed
#   with a lower title than relaxed;
# - from a standstill (no stock, nothing on order) with money 0 or -250000, careful and relaxed
#   sell their first unit within 4 weeks, and the debt of -250000 is still owed after week 1;
# - no run breaks a weekly invariant (money within its limits, stock within 0..capacity, levels
#   within 0..9, no counter wrapped, every order arrives whole);
# then every strategy plays 2 years in the sanitizer build.
# Arguments: the normal and the sanitizer build folders. Prints one line per run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
asan=${2:-build-asan}
sim="$build/tools/sim/veltrask-sim"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
seeds="1 2 3 4 5 6 7 8"

# name args...: one run, its summary in $out/name, its exit status in $out/name.rc
run() {
  local name=$1
  shift
  local rc=0
  "$sim" "$@" > "$out/$name" 2> "$out/$name.err" || rc=$?
  echo "$rc" > "$out/$name.rc"
}
export -f run
export sim out

{
  for seed in $seeds; do
    for strategy in careful relaxed farm; do
      echo "$strategy-$seed --strategy $strategy --years 10 --seed $seed"
    done
    for strategy in careful relaxed; do
      for money in 0 -250000; do
        echo "$strategy-$seed-at$money --strategy $strategy --weeks 4 --seed $seed --standstill $money"
      done
    done
  done
} | xargs -P 2 -L 1 bash -c 'run "$@"' _

value() { sed -n "s/^$2,//p" "$out/$1"; }

fail() {
  echo "FAIL: $*"
  status=1
}

for f in "$out"/*.rc; do
  name=$(basename "$f" .rc)
  if [ "$(cat "$f")" != 0 ]; then fail "$name: the simulator failed: $(head -3 "$out/$name.err")"; fi
done

reached=0
for seed in $seeds; do
  careful=$(value "careful-$seed" title_9_week)
  relaxed=$(value "relaxed-$seed" title_9_week)
  farm4=$(value "farm-$seed" title_4_week)
  farmTitle=$(value "farm-$seed" final_title)
  relaxedTitle=$(value "relaxed-$seed" final_title)
  echo "seed $seed: highest title careful week $careful, relaxed week $relaxed; farm ends at title $farmTitle" \
       "(title 4 week $farm4), relaxed at title $relaxedTitle"
  if [ -z "$careful" ] || [ "$careful" -lt 193 ] || [ "$careful" -gt 384 ]; then
    fail "careful seed $seed: the highest title came in week ${careful:-?}, not in years 4-8"
  fi
  if [ -n "$relaxed" ] && [ "$relaxed" -ge 0 ]; then reached=$((reached + 1)); fi
  if [ "$farm4" != -1 ]; then fail "farm seed $seed reached title 4 in week $farm4"; fi
  if [ -z "$farmTitle" ] || [ -z "$relaxedTitle" ] || [ "$farmTitle" -ge "$relaxedTitle" ]; then
    fail "farm seed $seed ends at title ${farmTitle:-?}, relaxed at ${relaxedTitle:-?}"
  fi
  for strategy in careful relaxed; do
    for money in 0 -250000; do
      name="$strategy-$seed-at$money"
      sale=$(value "$name" first_sale_week)
      week1=$(value "$name" week_1_money)
      echo "  $strategy from a standstill at $money: first sale in week $sale, money $week1 after week 1"
      if [ -z "$sale" ] || [ "$sale" -lt 1 ] || [ "$sale" -gt 4 ]; then
        fail "$name: no unit sold within 4 weeks"
      fi
      if [ "$money" -lt 0 ] && { [ -z "$week1" ] || [ "$week1" -ge 0 ]; }; then
        fail "$name: the debt was gone after week 1 (money $week1)"
      fi
    done
  done
done
echo "relaxed reached the highest title within 10 years on $reached of 8 seeds"
if [ "$reached" -lt 6 ]; then fail "relaxed reached the highest title on fewer than 6 of 8 seeds"; fi

if [ -x "$asan/tools/sim/veltrask-sim" ]; then
  for strategy in careful relaxed poor idle farm hoard; do
    if "$asan/tools/sim/veltrask-sim" --strategy "$strategy" --years 2 --seed 1 > /dev/null; then
      echo "$strategy: 2 years under the sanitizers, invariants held"
    else
      fail "$strategy: failed under the sanitizers"
    fi
  done
fi
exit $status
