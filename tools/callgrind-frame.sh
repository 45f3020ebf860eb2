#!/usr/bin/env bash
# Instructions per frame of the game's thread in the whole-frame benchmark's crowd cases, counted
# by callgrind over the same measured frames from one build to the next (the count does not
# depend on the machine's load, unlike the benchmark's times).
#
#   tools/callgrind-frame.sh [build dir] [frames] [crowds]
#
# Defaults: build-release, 20 frames a case, crowds "50|100". Each case is counted inside the
# benchmark's measurement only (after its warm-up), and dumped to its own file once its line is
# printed; the output folder keeps the profiles for callgrind_annotate.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-release}
frames=${2:-20}
crowds=${3:-50|100}
program=$build/bench/frame/bench_frame
if ! command -v valgrind >/dev/null 2>&1 || ! command -v callgrind_control >/dev/null 2>&1; then
  echo "callgrind-frame: valgrind not found"
  exit 1
fi
if [ ! -x "$program" ]; then
  echo "callgrind-frame: $program not built (cmake --build $build --target bench_frame)"
  exit 1
fi
out=$(mktemp -d /tmp/callgrind-frame.XXXXXX)
# The SIMD library under the image codecs probes its timer with an instruction valgrind cannot
# run on some processors, at load time: a stand-in probe is loaded first.
cat >"$out/timer.cpp" <<'EOF'
#include <cstdint>
namespace hwy { namespace platform { uint64_t TimerResolution() { return 1; } } }
EOF
c++ -O2 -shared -fPIC -o "$out/libtimer.so" "$out/timer.cpp"

IFS='|' read -r -a cases <<<"$crowds"
export EGL_PLATFORM=surfaceless SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
export ZAD_BENCH_FRAMES=$frames
LD_PRELOAD="$out/libtimer.so" valgrind --tool=callgrind --separate-threads=yes --collect-atstart=no \
  --toggle-collect='*measureFrames*' --callgrind-out-file="$out/frame.out" "$program" \
  --benchmark_filter="FirstLevelFrame_Engine/($crowds)/" >"$out/run.log" 2>&1 &
pid=$!
# A case's count is dumped once its line is out, while the next case warms up uncounted.
dumped=0
while kill -0 "$pid" 2>/dev/null && [ "$dumped" -lt $((${#cases[@]} - 1)) ]; do
  if grep -aq "FirstLevelFrame_Engine/${cases[$dumped]}/" "$out/run.log"; then
    callgrind_control -d "$pid" >/dev/null 2>&1
    dumped=$((dumped + 1))
  fi
  sleep 2
done
wait "$pid"
# Dumps are numbered in order; the count at exit holds the last case.
shopt -s nullglob
parts=("$out"/frame.out.*-01)
parts+=("$out/frame.out-01")
for i in "${!cases[@]}"; do
  total=$(sed -n 's/^totals: //p' "${parts[$i]}")
  echo "${cases[$i]} monsters: $((total / frames)) instructions a frame (${parts[$i]})"
done
