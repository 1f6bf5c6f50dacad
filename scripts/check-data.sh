#!/usr/bin/env bash
# Checks the committed Data/: the generators reproduce it byte for byte, and the data checker
# finds no problem. Argument: the build folder holding veltrask-check (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export VELTRASK_HEADLESS=1
py=/usr/bin/python3
for gen in tools/gen_tables.py tools/gen_town.py tools/gen_ui.py tools/gen_icons.py; do
  if [ -f "$gen" ]; then
    echo "-- $gen --check"
    "$py" "$gen" --check
  fi
done
if [ -f tools/preview_ui.py ]; then
  echo "-- tools/preview_ui.py (layout fit)"
  "$py" tools/preview_ui.py > /dev/null
fi
if [ -f tools/balance.py ]; then
  echo "-- tools/balance.py --check-doc"
  "$py" tools/balance.py --check-doc
fi
if [ -x "$build/tools/check/veltrask-check" ]; then
  echo "-- veltrask-check Data"
  "$build/tools/check/veltrask-check" .
fi
