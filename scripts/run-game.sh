#!/usr/bin/env bash
# Sets everything up, builds the game and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRASK_TESTS=OFF -DVELTRASK_BENCH=OFF
cmake --build build --target veltrask
exec ./build/veltrask
