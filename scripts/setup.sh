#!/usr/bin/env bash
# Installs what Veltrask needs on Debian 12 and puts the font in place. Safe to run again.
# The package list below is the dependency list for packagers. At run time the installed game
# needs the libraries behind the -dev packages (libsdl2-2.0-0, libsdl2-ttf-2.0-0,
# libsdl2-mixer-2.0-0, libphysfs1, libpng16-16, zlib1g), fonts-noto-cjk (its Japanese font,
# linked from the install) and zenity (the save and open dialogs); the rest builds and tests it
# (dpkg-dev, file and lintian build and check the Debian package).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libphysfs-dev libpng-dev zlib1g-dev libx11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-cjk fonts-dejavu-core zenity xvfb xauth python3 python3-pil
  appstream desktop-file-utils
  dpkg-dev file lintian
  clang libclang-rt-dev
  fluidsynth fluid-soundfont-gm sox libsox-fmt-mp3 lame
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The game's font: a Japanese TrueType collection standing at Data/Font/meiryo.ttc (face 0).
mkdir -p Data/Font Save
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
if [ ! -s Data/Font/meiryo.ttc ] || ! cmp -s "$font" Data/Font/meiryo.ttc; then
  cp "$font" Data/Font/meiryo.ttc
fi
