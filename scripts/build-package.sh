#!/usr/bin/env bash
# Installs what the build needs (scripts/setup.sh), builds the Debian package
# veltrask_VERSION_amd64.deb in build-deb/ (cpack -G DEB, see cmake/packaging.cmake) and prints
# its path. Argument: the build folder (default: build-deb). Installs no package of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
build=${1:-build-deb}
cmake -S . -B "$build" -G Ninja -DVELTRASK_DEB=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
rm -f "$build"/veltrask_*_amd64.deb
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target package >&2
ls "$PWD/$build"/veltrask_*_amd64.deb
