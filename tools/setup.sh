#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# Quick when everything is present: it only asks dpkg.
set -eu

packages=(
  cmake g++ make pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libfreetype-dev libtinyxml-dev libopenal-dev libbox2d-dev libsdl1.2-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri xvfb
  zip unzip libxml2-utils imagemagick netpbm sox libglm-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
