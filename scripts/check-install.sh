#!/usr/bin/env bash
# Installs the game into a temporary prefix, runs the installed game offscreen for a few
# hundred frames from an unrelated working directory with its own player folder, and
# validates the desktop entry and the AppStream metainfo. Argument: the build folder
# (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- install into a temporary prefix (with DESTDIR)"
DESTDIR="$work/dest" cmake --install "$build" --prefix /opt/veltrask > "$work/install.log"
prefix="$work/dest/opt/veltrask"
for f in bin/veltrask share/veltrask/Data.dat share/veltrask/Data/Font/meiryo.ttc \
         share/applications/org.veltrask.Veltrask.desktop share/metainfo/org.veltrask.Veltrask.metainfo.xml \
         share/icons/hicolor/16x16/apps/veltrask.png share/icons/hicolor/256x256/apps/veltrask.png \
         share/man/man6/veltrask.6; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

echo "-- run the installed game offscreen for 300 frames from another folder"
mkdir -p "$work/elsewhere" "$work/xdg"
(cd "$work/elsewhere" &&
  env -u DISPLAY VELTRASK_HEADLESS=1 VELTRASK_FRAMES=300 XDG_DATA_HOME="$work/xdg" \
    "$prefix/bin/veltrask" 2> "$work/game.log") || { cat "$work/game.log"; echo "the installed game failed"; exit 1; }
if grep -q "errer" "$work/game.log"; then
  cat "$work/game.log"
  echo "the installed game reported a data error"
  exit 1
fi
if [ -n "$(ls -A "$work/elsewhere")" ]; then
  echo "the installed game wrote into the working directory:"; ls -A "$work/elsewhere"; exit 1
fi

echo "-- desktop-file-validate, appstreamcli validate"
desktop-file-validate "$prefix/share/applications/org.veltrask.Veltrask.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.veltrask.Veltrask.metainfo.xml"
echo "-- install checks passed"
