# Sourced by the bounded fuzzing run and by the fuzzing campaign, so that both fuzz the same
# binaries from the same seeds.
fuzz_build_dir=build-fuzz

# Configures build-fuzz/ with clang and the fuzzing sanitizers and builds the given targets
# (every fuzz target and its seeds without arguments).
fuzz_build() {
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DZAD_FUZZ=ON -DZAD_TESTS=OFF -DZAD_BENCH=OFF >/dev/null
  local targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=(fuzz_all)
  cmake --build "$fuzz_build_dir" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" fuzz_seeds
}

# Prints the seed folders of target $1 that exist: the regression inputs kept in the
# repository and the seeds made at build time from the fixture writers.
fuzz_seed_dirs() {
  local d
  for d in "tests/fuzz/regressions/$1" "$fuzz_build_dir/seeds/$1"; do
    [ -d "$d" ] && echo "$d"
  done
  return 0
}

# Prints the libFuzzer flags target $1 is always run with, one a line, from
# tests/fuzz/<target>.options (one flag a line, # starts a comment): a length cap for a reader
# whose long inputs legitimately take long, or a setting of libFuzzer's own bookkeeping.
fuzz_target_flags() {
  local file="tests/fuzz/$1.options" line
  [ -f "$file" ] || return 0
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    [ -n "$line" ] && echo "$line"
  done <"$file"
  return 0
}

# A freed block stays poisoned until 64 MB more were freed (ASan keeps 256 MB): that still
# outlasts one input of any reader, and the readers that allocate much (the SWF kit, FFmpeg)
# no longer walk fresh, page-faulting memory on every input.
# The record of the GL driver libraries' thread-local blocks is left out: it can hold a bogus
# block that crashes the leak pass (see run-tests.sh).
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=64:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
