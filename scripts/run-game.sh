#!/usr/bin/env bash
# Sets everything up, builds the game and runs it. The game has its own build folder,
# build-game/ (Release, no tests): scripts/run-tests.sh builds in build/, so neither command
# rebuilds what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-game -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRASK_TESTS=OFF -DVELTRASK_BENCH=OFF
cmake --build build-game --target veltrask
exec ./build-game/veltrask
