#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. The game reads its data folder beside
# its executable; without a display it draws off-screen.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAD_TESTS=OFF -DZAD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zadgame

# No game data ships yet: a sample data folder (the start-up pictures and the design tables)
# is made beside the executable on the first run.
data="$build/sources/data"
if [ ! -d "$data" ]; then
  bash tools/sampledata/make_startup_pictures.sh "$data"
  python3 tools/designdata/write_design_data.py --out "$data" --scale test >/dev/null
fi

if [ -z "${DISPLAY:-}" ]; then
  export EGL_PLATFORM=surfaceless SDL_VIDEODRIVER=dummy
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
exec "$build/sources/zadgame" "$@"
