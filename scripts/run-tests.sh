#!/usr/bin/env bash
# Sets everything up, builds the game with its tests (a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer), and runs the tests and the data checks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export VELTRASK_HEADLESS=1          # no display or audio device is needed
export ASAN_OPTIONS=detect_leaks=0  # system libraries (fontconfig, SDL) keep allocations until exit
export VELTRASK_WERROR=ON           # warnings are errors in every build made here

jobs=$(nproc 2>/dev/null || echo 2)

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRASK_WERROR=ON
cmake --build build -j"$jobs"
bash scripts/ctest-summary.sh build -j"$jobs"

echo "== data checks"
bash scripts/check-data.sh build

echo "== install checks"
bash scripts/check-install.sh build

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRASK_SANITIZE=ON -DVELTRASK_BENCH=OFF -DVELTRASK_WERROR=ON
cmake --build build-asan -j"$jobs"
bash scripts/ctest-summary.sh build-asan -j"$jobs"

echo "== fuzz targets and damaged data"
bash tests/robustness.sh ci

echo "== balance and long-run checks"
bash scripts/check-balance.sh build build-asan

echo "== all tests passed"
