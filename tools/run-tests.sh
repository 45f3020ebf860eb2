#!/usr/bin/env bash
# Sets up the machine, builds every test once with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all with ctest.
set -eu
cd "$(dirname "$0")/.."
# Each step's time is said as it ends: the whole run has to stay well inside CI's limit.
step_start=$SECONDS
step_done() {
  echo "run-tests: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}
bash tools/setup.sh --tests
step_done "setting up the machine"

build=build-tests
jobs=$(nproc)
# The compiler cache keys on paths relative to the clone, so a fresh clone in another folder
# reuses what an earlier run compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# Line tables (-g1) are all the sanitizers' reports need, and build much faster than full
# debug information.
# Ninja: it schedules the build more tightly than make and rebuilds what a changed command
# line touches. A build folder another generator made is configured again from nothing.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  echo "run-tests: $build was made by another generator; configuring it again"
  rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
      -DZAD_SANITIZE=ON -DZAD_TESTS=ON -DZAD_BENCH=ON
step_done "configuring"
cmake --build "$build" -j "$jobs"
step_done "building"

# Tests draw off-screen and play no sound (each test program also sets these itself).
export EGL_PLATFORM=surfaceless SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Mesa's software rasteriser without worker or cache threads, for LeakSanitizer's exit pass.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
# The sanitizer's record of the thread-local blocks of libraries loaded at run time (Mesa's
# drivers) can hold a bogus block, which its leak pass at exit reads and dies on ("Tracer caught
# signal 11", about once in a hundred runs of a GL test on a busy machine): the record is left
# out. Our own code keeps its thread-locals in the static block, which is scanned either way.
# A freed block stays poisoned until 64 MB more were freed (the fuzzing step keeps the same):
# that outlasts a frame, a menu or a level's build many times over, while the default 256 MB
# has the tests that build levels walk fresh, page-faulting memory on most allocations. Freed
# pages also stay with the process instead of going back to the system every few seconds to be
# faulted in again. Together they take about two fifths off the processor time of those tests.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
ASAN_OPTIONS+=":quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
step_done "running the tests"

# The movie library runs a thread of its own: its test also runs under ThreadSanitizer, in a
# small build of just that test.
tsan=build-tsan
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
      -DZAD_TSAN=ON -DZAD_TESTS=ON -DZAD_BENCH=OFF >/dev/null
cmake --build "$tsan" -j "$jobs" --target test_lib_cin
# OpenAL's null device: the sound server's own client library is not built for ThreadSanitizer
# and its locking is reported as races that are not the library's.
ALSOFT_DRIVERS=null TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "$tsan/tests/lib/CIN/test_lib_cin"
step_done "the ThreadSanitizer build and run"

# Every reader of outside bytes also gets a short bounded fuzzing run.
bash tools/run-fuzz.sh
step_done "building and fuzzing the fuzzing targets"
