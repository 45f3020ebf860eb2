#!/usr/bin/env bash
# Sets up the machine (the game's packages only), builds the game and runs it. The game reads
# its data folder beside its executable; no game data ships, so a sample folder is kept there
# (remade where it is missing or stale). The game chooses its display itself: a window on a
# reachable X display, otherwise it draws off-screen and says so.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAD_TESTS=OFF -DZAD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zadgame

/usr/bin/python3 tools/sampledata/sample_data.py "$build/sources/data"

# The device faces of SWF text ("_sans", "_serif", "_typewriter") are the phone's system fonts
# beside the executable; Debian's Liberation faces stand in for them.
fonts="$build/sources/System/Library/Fonts/Cache"
mkdir -p "$fonts"
for pair in Helvetica:Sans-Regular HelveticaOblique:Sans-Italic HelveticaBold:Sans-Bold \
            HelveticaBoldOblique:Sans-BoldItalic TimesNewRoman:Serif-Regular \
            TimesNewRomanItalic:Serif-Italic TimesNewRomanBold:Serif-Bold \
            TimesNewRomanBoldItalic:Serif-BoldItalic Courier:Mono-Regular CourierOblique:Mono-Italic \
            CourierBold:Mono-Bold CourierBoldOblique:Mono-BoldItalic; do
  ln -sf "/usr/share/fonts/truetype/liberation2/Liberation${pair#*:}.ttf" "$fonts/${pair%%:*}.ttf"
done

# No sound device is needed: sound goes to SDL's silent driver unless one is chosen.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
exec "$build/sources/zadgame" "$@"
