#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz for SECONDS each (default 60) from seed corpora made of
# the committed data, and prints the executions of each. Fails at the first finding.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
root=$PWD
bin=$root/build-fuzz/tests/fuzz
work=$(mktemp -d /tmp/veltrask-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 tests/fuzz/make_corpora.py "$work/seeds"
# A small quarantine and no fill of new blocks: the loaders allocate and free much per input,
# and a large quarantine makes every input touch fresh pages.
export ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16:max_malloc_fill_size=0 VELTRASK_HEADLESS=1
# run NAME MAX_LEN SEEDS: the target veltrask_NAME_fuzz, new inputs kept in a scratch folder.
run() {
  local name=$1 maxLen=$2 seeds=$3 status=0
  mkdir -p "$work/$name"
  echo "-- $name for ${seconds}s"
  "$bin/veltrask_${name}_fuzz" -max_total_time="$seconds" -max_len="$maxLen" -rss_limit_mb=4096 \
    -print_final_stats=1 "$work/$name" "$seeds" > "$work/$name.log" 2>&1 || status=$?
  grep -E "stat::number_of_executed_units|ERROR|runtime error|SUMMARY" "$work/$name.log" || true
  if [ "$status" -ne 0 ]; then tail -60 "$work/$name.log"; return "$status"; fi
}
run load 20000 "$root/tests/fuzz/corpus"
run table 70000 "$work/seeds/table"
run map 300000 "$work/seeds/map"
run script 20000 "$work/seeds/script"
mkdir -p "$work/media-root"
(cd "$work/media-root" && run media 400000 "$work/seeds/media")
