#!/usr/bin/env bash
# Checks the committed Data/: every generator reproduces it byte for byte and the data checker
# finds no problem (whether the layout fits is a unit test: MenuLayoutFit in veltrask_tests). A
# generator or the checker that is missing is a failure, never a silent skip. Argument: the build
# folder holding veltrask-check (default: build); the generators read the table schema from that
# checker, so it is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export VELTRASK_HEADLESS=1
py=/usr/bin/python3
fail() { echo "check-data: $*" >&2; exit 1; }
checker="$build/tools/check/veltrask-check"
[ -x "$checker" ] || fail "$checker is not built (build the folder $build first)"
export VELTRASK_CHECK="$PWD/$checker"
case $checker in /*) VELTRASK_CHECK=$checker ;; esac
for gen in tools/gen_tables.py tools/gen_town.py tools/gen_ui.py tools/gen_icons.py tools/gen_audio.py; do
  [ -f "$gen" ] || fail "the generator $gen is missing"
  echo "-- $gen --check"
  "$py" "$gen" --check
done
[ -f tools/check_audio.py ] || fail "tools/check_audio.py is missing"
echo "-- tools/check_audio.py (formats and levels)"
"$py" tools/check_audio.py --no-pictures
echo "-- veltrask-check Data"
"$checker" .
