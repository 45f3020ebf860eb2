#!/usr/bin/env bash
# Sets up the machine (the game's packages only), builds the game and runs it. The game reads
# its data folder beside its executable; no game data ships, so a sample folder is kept there
# (remade where it is missing or stale). The game chooses its display itself: a window on a
# reachable X display, otherwise it draws off-screen and says so.
#
# Arguments go to the game: --scale N (the window N times the phone's screen), --smooth,
# --portrait (the phone's own picture). On a built tree nothing is said but the game's own
# lines; a rebuild or remade sample files are said in one line each, with the reason.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build
log="$build/run-game-build.log"

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "run-game: building the game for the first time (a few minutes)"
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  mkdir -p "$build"
  if ! cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAD_TESTS=OFF -DZAD_BENCH=OFF \
       >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
elif grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$build/CMakeCache.txt"; then
  # Ninja tells without building whether anything is out of date, and why.
  plan=$(ninja -C "$build" -n -d explain zadgame 2>&1 || true)
  if ! printf '%s\n' "$plan" | grep -q "^ninja: no work to do"; then
    changed=$(printf '%s\n' "$plan" | sed -n 's/^ninja explain: .*most recent input \([^ ]*\).*/\1/p' | head -1)
    echo "run-game: rebuilding the game (${changed:+$changed and maybe more }changed since the last build)"
  fi
fi

before=$(stat -c %Y "$build/sources/zadgame" 2>/dev/null || echo none)
if ! cmake --build "$build" -j "$(nproc)" --target zadgame >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "run-game: the build failed; its whole output is in $log"
  exit 1
fi
after=$(stat -c %Y "$build/sources/zadgame" 2>/dev/null || echo none)
if [ "$before" != "$after" ] && [ "$before" != none ] && \
   ! grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$build/CMakeCache.txt"; then
  echo "run-game: rebuilt the game (sources changed since the last build)"
fi

made=$(/usr/bin/python3 tools/sampledata/sample_data.py "$build/sources/data")
if [ -n "$made" ]; then
  echo "run-game: remade sample data: $(printf '%s\n' "$made" | sed 's/^sample data: made //' | paste -sd ';' - | sed 's/;/; /g')"
fi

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

# Sound goes to the desktop's sound device; without one the game says once that sound is off.
exec "$build/sources/zadgame" "$@"
