#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. The game reads its data folder beside
# its executable; without a display it draws off-screen.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAD_TESTS=OFF -DZAD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zadgame

if [ -z "${DISPLAY:-}" ]; then
  export EGL_PLATFORM=surfaceless SDL_VIDEODRIVER=dummy
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
exec "$build/sources/zadgame" "$@"
