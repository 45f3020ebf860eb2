#!/usr/bin/env bash
# Installs the Debian packages that are missing, quickly when everything is present (it asks
# dpkg once). Without arguments: what building and running the game needs. With --tests:
# also the test, benchmark, fuzzing and fixture tools.
set -eu

game_packages=(
  cmake g++ make ninja-build pkg-config python3
  zlib1g-dev libpng-dev libfreetype-dev libtinyxml-dev libopenal-dev libbox2d-dev libsdl1.2-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libx11-dev
  imagemagick netpbm fonts-dejavu-core sox
  fonts-komatuna fonts-liberation2
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
)

# Fixture writers and oracles run through Debian's /usr/bin/python3 and its modules.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  clang libclang-rt-14-dev ccache
  xvfb xdotool tesseract-ocr tesseract-ocr-eng zip unzip libxml2-utils libsox-fmt-all assimp-utils librsvg2-bin
  python3-numpy python3-networkx python3-fonttools python3-yaswfp admesh python3-stl
  python3-collada opencollada-tools ogre-1.12-tools chromium mm3d openarena-085-data openctm-tools
  glmark2-data dos2unix python3-tinyobjloader linux-perf valgrind
)

packages=("${game_packages[@]}")
[ "${1:-}" = "--tests" ] && packages+=("${test_packages[@]}")

# One dpkg query for all the packages: a query each took seconds on a busy machine, on every run
# of the game. Names dpkg has never heard of are left out of its answer (and so are missing); a
# package of several architectures answers once for each.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The independent SWF player the ActionScript tests compare against comes from the npm
# registry into a cache outside the repository (never committed); its tests skip without it.
if [ "${1:-}" = "--tests" ]; then
  oracles="${ZAD_ORACLE_DIR:-$HOME/.cache/zad-oracles}"
  if [ ! -f "$oracles/ruffle/ruffle.js" ]; then
    PYTHONPATH="$(dirname "$0")" /usr/bin/python3 -m swfgen.ruffle_oracle --install "$oracles/ruffle" ||
      echo "setup: the independent SWF player could not be installed; the tests that use it will skip"
  fi
fi
