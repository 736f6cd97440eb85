#!/usr/bin/env bash
# Installs the Debian packages the game, its content generators and its tests
# need, only those that are missing.
set -euo pipefail
packages=(
  cmake g++ ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libvorbis-dev libogg-dev libfreetype-dev libfontconfig-dev
  fonts-ipafont-gothic espeak-ng sox
  libgtest-dev clang libclang-rt-14-dev
  xvfb xauth xdotool libx11-dev
  desktop-file-utils appstream dpkg-dev file lintian
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
