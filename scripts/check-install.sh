#!/usr/bin/env bash
# Checks both ways of installing the game.
# - cmake --install: installs into a temporary prefix, runs the installed game offscreen for a
#   few hundred frames from an unrelated working directory with its own player folder, and
#   validates the desktop entry and the AppStream metainfo.
# - The Debian package: builds it (scripts/build-package.sh), checks it with lintian (no error
#   or warning that its overrides do not explain), installs it with apt-get, runs
#   /usr/games/veltrask the same way with its own HOME, removes it with apt-get remove and
#   checks that nothing of it is left but the player's own folder. This part needs root (or
#   sudo); a veltrask package installed before is replaced, then removed.
# Arguments: the build folder to install from (default: build), the package build folder
# (default: build-deb).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
deb_build=${2:-build-deb}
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

echo "-- build the Debian package"
deb=$(bash scripts/build-package.sh "$deb_build" 2> "$work/package.log") ||
  { tail -n 40 "$work/package.log"; echo "the package build failed"; exit 1; }
echo "$deb"

echo "-- lintian"
# Overridden findings are listed in dist/veltrask.lintian-overrides with their reasons.
lint=0
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 || lint=$?
grep -v "running with root privileges" "$work/lintian.log" || true
[ "$lint" -eq 0 ] || { echo "lintian found errors or warnings (status $lint)"; exit 1; }
echo "lintian: no error, no warning left unexplained"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q "$@" < /dev/null; }

echo "-- apt-get install the package"
apt_get install --reinstall "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; echo "apt-get install failed"; exit 1; }
dpkg -L veltrask > "$work/files.txt"
for f in /usr/games/veltrask /usr/share/games/veltrask/Data.dat /usr/share/games/veltrask/Data/Font/meiryo.ttc \
         /usr/share/applications/org.veltrask.Veltrask.desktop /usr/share/metainfo/org.veltrask.Veltrask.metainfo.xml \
         /usr/share/icons/hicolor/16x16/apps/veltrask.png /usr/share/icons/hicolor/256x256/apps/veltrask.png \
         /usr/share/man/man6/veltrask.6.gz /usr/share/doc/veltrask/copyright /usr/share/doc/veltrask/changelog.gz \
         /usr/share/lintian/overrides/veltrask; do
  [ -e "$f" ] || { echo "missing after apt-get install (or a broken link): $f"; exit 1; }
done

echo "-- run /usr/games/veltrask offscreen for 300 frames from another folder with its own HOME"
home="$work/home"
mkdir -p "$home" "$work/pkg-elsewhere"
(cd "$work/pkg-elsewhere" &&
  env -u DISPLAY -u XDG_DATA_HOME HOME="$home" VELTRASK_HEADLESS=1 VELTRASK_FRAMES=300 \
    /usr/games/veltrask 2> "$work/pkg-game.log") || { cat "$work/pkg-game.log"; echo "the packaged game failed"; exit 1; }
if grep -q "errer" "$work/pkg-game.log"; then
  cat "$work/pkg-game.log"
  echo "the packaged game reported a data error"
  exit 1
fi
if [ -n "$(ls -A "$work/pkg-elsewhere")" ]; then
  echo "the packaged game wrote into the working directory:"; ls -A "$work/pkg-elsewhere"; exit 1
fi
# The game's own files go to the player's folder only (library caches are not the game's).
stray=$(find "$home" -mindepth 1 -not -path "$home/.local" -not -path "$home/.local/share" \
          -not -path "$home/.local/share/veltrask" -not -path "$home/.local/share/veltrask/*" \
          -not -path "$home/.cache" -not -path "$home/.cache/*")
[ -z "$stray" ] || { echo "the packaged game wrote outside the player's folder:"; echo "$stray"; exit 1; }
# A save of the player's (the game saves nothing in 300 frames without keys) must outlive
# the package.
player="$home/.local/share/veltrask"
mkdir -p "$player/Save"
printf 'player' > "$player/Save/kept.sav"

echo "-- apt-get remove the package: nothing of it is left but the player's folder"
apt_get remove veltrask > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; echo "apt-get remove failed"; exit 1; }
status=$(dpkg-query -W -f='${db:Status-Abbrev}' veltrask 2> /dev/null || true)
case "$status" in
  "" | un*) ;;
  *) echo "veltrask is still known to dpkg after the removal: $status"; exit 1 ;;
esac
left=()
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A directory stays when another package owns it or something else is inside.
  if [ -d "$path" ] && [ ! -L "$path" ] && { dpkg-query -S "$path" > /dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; }; then
    continue
  fi
  left+=("$path")
done < "$work/files.txt"
if ((${#left[@]})); then
  echo "left behind by apt-get remove:"; printf '  %s\n' "${left[@]}"; exit 1
fi
[ "$(cat "$player/Save/kept.sav" 2> /dev/null)" = player ] || { echo "the player's folder did not survive the removal"; exit 1; }

echo "-- install checks passed"
