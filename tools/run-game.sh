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

first=0
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "run-game: building the game for the first time (a few minutes)"
  first=1
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  mkdir -p "$build"
  if ! cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAD_TESTS=OFF -DZAD_BENCH=OFF \
       >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
fi

# Ninja's dry run cannot tell: it stops at the check of the folders the build globs, which runs
# on every build and is only known to change nothing once it has run. So the build runs, Ninja
# explaining what is out of date and why before it starts the steps, and the first thing out of
# date other than that check (an object, the game, CMake's files) is said with the first reason;
# the build's output goes to the log. Without a terminal Ninja shows a step only once it ends.
say_rebuild='
  { print > logfile }
  /^ninja explain: / && /VerifyGlobs\.cmake_force|cmake\.verify_globs/ { next }
  reason == "" && /^ninja explain: .* older than most recent input / {
    reason = $0
    sub(/.* older than most recent input /, "", reason)
    sub(/ .*/, "", reason)
    if (index(reason, root "/") == 1) reason = substr(reason, length(root) + 2)
    reason = reason " and maybe more changed"
  }
  reason == "" && /^-- GLOB mismatch!/ { reason = "files added to or removed from a source folder" }
  !said && !quiet && (/^ninja explain: .* is dirty$/ ||
                      (/^\[[0-9]+\/[0-9]+\] / && !/Re-checking globbed directories/)) {
    print "run-game: rebuilding the game (" (reason == "" ? "changed" : reason) " since the last build)"
    fflush()
    said = 1
  }'
build_failed() {
  tail -n 40 "$log"
  echo "run-game: the build failed; its whole output is in $log"
  exit 1
}
if grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$build/CMakeCache.txt"; then
  (set -o pipefail
   NINJA_STATUS="[%f/%t] " ninja -C "$build" -j "$(nproc)" -d explain zadgame 2>&1 |
     awk -v logfile="$log" -v root="$PWD" -v quiet="$first" "$say_rebuild") || build_failed
else
  before=$(stat -c %Y "$build/sources/zadgame" 2>/dev/null || echo none)
  cmake --build "$build" -j "$(nproc)" --target zadgame >"$log" 2>&1 || build_failed
  after=$(stat -c %Y "$build/sources/zadgame" 2>/dev/null || echo none)
  if [ "$before" != "$after" ] && [ "$before" != none ]; then
    echo "run-game: rebuilt the game (sources changed since the last build)"
  fi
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
  face="/usr/share/fonts/truetype/liberation2/Liberation${pair#*:}.ttf"
  [ "$fonts/${pair%%:*}.ttf" -ef "$face" ] || ln -sf "$face" "$fonts/${pair%%:*}.ttf"
done

# Sound goes to the desktop's sound device; without one the game says once that sound is off.
exec "$build/sources/zadgame" "$@"
