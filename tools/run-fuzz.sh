#!/usr/bin/env bash
# Builds every libFuzzer target under tests/fuzz with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 10). Inputs in tests/fuzz/regressions/<target>/ and the seeds made at
# build time are replayed first.
set -eu
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzz targets not built"
  exit 0
fi

. tools/fuzz-common.sh
build=$fuzz_build_dir
seconds=${FUZZ_SECONDS:-10}
fuzz_build
# One fuzzing run per core at a time; each target writes its own log and verdict.
fuzz_one() {
  local target=$1 name corpus inputs flags
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  inputs=("$corpus")
  mapfile -t -O 1 inputs < <(fuzz_seed_dirs "$name")
  mapfile -t flags < <(fuzz_target_flags "$name")
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_funcs=0 -print_final_stats=0 \
       "${flags[@]}" "${inputs[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzz: $name passed (${seconds}s)"
  else
    echo "fuzz: $name FAILED"
    tail -n 40 "$build/$name.log"
    return 1
  fi
}

failed=0
slots=$(nproc)
running=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  if [ "$running" -ge "$slots" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
