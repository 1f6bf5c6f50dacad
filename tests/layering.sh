#!/usr/bin/env bash
# The include rule of the game's layers: core/ sees only platform/; economy/ and town/ see core/,
# platform/ and their own headers, never each other; menus/ may add economy/ and town/; only app/
# sees every subsystem. Prints each include that breaks the rule and fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
check() {
  local folder=$1 allowed=$2 hits
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
         | grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/" || true)
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits"
    status=1
  fi
}
check core 'core|platform'
check economy 'core|platform|economy'
check town 'core|platform|town'
check menus 'core|platform|economy|town|menus'
exit $status
