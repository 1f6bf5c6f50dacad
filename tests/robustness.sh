#!/usr/bin/env bash
# Robustness runs beyond the unit tests: the libFuzzer targets, the damaged-data table and the
# monkey player.
#
#   tests/robustness.sh ci      each fuzz target for 60 s, a fixed sample of the damaged-data table
#                               its file-kind rows on one file of each extension and its text and
#                               number forms on a few files (CI; the monkey plays in ctest: two
#                               game years in each build)
#   tests/robustness.sh full    the whole damaged-data table and 100 game years of the monkey
#                               (5 seeds x 20 years) under the sanitizer build
#
# Needs the sanitizer build in build-asan and, for full, the normal build in build
# (scripts/run-tests.sh makes both); builds build-fuzz with clang itself.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-ci}
export VELTRASK_HEADLESS=1 ASAN_OPTIONS=detect_leaks=0
jobs=$(nproc 2>/dev/null || echo 2)

fuzz() {
  local seconds=$1
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELTRASK_FUZZ=ON -DVELTRASK_CP932=OFF \
    -DVELTRASK_TESTS=OFF -DVELTRASK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build-fuzz -j"$jobs" --target veltrask_load_fuzz veltrask_table_fuzz veltrask_map_fuzz \
    veltrask_script_fuzz veltrask_media_fuzz
  bash tests/fuzz/run.sh "$seconds"
}

case "$mode" in
  ci)
    fuzz 60
    python3 tests/damage/damage.py --shot build-asan/tools/veltrask-shot \
      --check build-asan/tools/check/veltrask-check --sample 4 --seed 5 --jobs "$jobs"
    # Files that are no files or claim too much, on one file of each extension.
    python3 tests/damage/damage.py --shot build-asan/tools/veltrask-shot \
      --check build-asan/tools/check/veltrask-check --jobs "$jobs" --one-per-extension \
      --kinds fifo,link-to-dev-zero,huge-picture,id3-only,wav-chunk-too-large
    # The text and number forms the tables must not take in silence, on files of each reader.
    python3 tests/damage/damage.py --shot build-asan/tools/veltrask-shot \
      --check build-asan/tools/check/veltrask-check --jobs "$jobs" \
      --case Data/Info/const.csv:number-hex --case Data/Info/const.csv:number-full-width \
      --case Data/Info/const.csv:number-minus-zero --case Data/Map/map0.csv:utf8-bom \
      --case Data/List/check0.csv:utf8-bom --case Data/Script/opening.txt:utf8-text \
      --case Data/Peerage/peerage_info.csv:utf8-text --case Data/Goods/goods_info.csv:control-bytes \
      --case Data/Event/event_info.csv:number-plus --case Data/Npc/spawn.csv:number-decimal
    ;;
  full)
    # The game runs under the sanitizers; the checker of the normal build reads the same files
    # with the same loaders (the sanitizers watch it in the CI sample), four times as fast.
    [ -x build/tools/check/veltrask-check ] || { echo "robustness: build the normal build in build first" >&2; exit 1; }
    python3 tests/damage/damage.py --shot build-asan/tools/veltrask-shot \
      --check build/tools/check/veltrask-check --jobs "$jobs"
    bash tests/monkey/years.sh build-asan/tests/monkey/veltrask-monkey 20 1 2 3 4 5
    ;;
  *)
    echo "usage: tests/robustness.sh ci|full" >&2
    exit 2
    ;;
esac
