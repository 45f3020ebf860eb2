#!/usr/bin/env bash
# A fuzzing campaign: builds the fuzz targets as the test command does and fuzzes each for
# SECONDS, one libFuzzer process per core (FUZZ_JOBS, default every core); with fewer targets
# than cores a target gets several processes sharing its corpus. Corpora live outside the
# repository (ZAD_FUZZ_HOME, default ~/.cache/zad-fuzz/<target>/) and carry over from one
# campaign to the next; each is minimised after its run. A target that finds something is
# started again for the rest of its time (up to three findings). Prints one line per target:
# inputs run, exec/s, coverage features, inputs over all campaigns, findings with their
# artifact paths; exits non-zero on any finding.
#
#   bash tools/fuzz-campaign.sh SECONDS [TARGET...]
set -eu
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: bash tools/fuzz-campaign.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
. tools/fuzz-common.sh
build=$fuzz_build_dir
home=${ZAD_FUZZ_HOME:-$HOME/.cache/zad-fuzz}
slots=${FUZZ_JOBS:-$(nproc)}
fuzz_build "$@"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$t" ] && targets+=("$(basename "$t")")
  done
fi
workers=$((slots / ${#targets[@]}))
[ "$workers" -ge 1 ] || workers=1
stamp=$(date +%Y%m%d-%H%M%S)

# Runs worker $2 of target $1 until its time is spent; every run leaves its own log.
fuzz_worker() {
  local name=$1 worker=$2 dir="$home/$1" end runs=0 left seeds flags
  end=$(($(date +%s) + seconds))
  mapfile -t seeds < <(fuzz_seed_dirs "$name")
  mapfile -t flags < <(fuzz_target_flags "$name")
  while left=$((end - $(date +%s))); [ "$left" -gt 0 ] && [ "$runs" -lt 3 ]; do
    runs=$((runs + 1))
    # The game's own lines go to stdout, which is closed; libFuzzer would start a symboliser
    # for every new function it reports.
    if "$build/tests/fuzz/$name" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 \
         -close_fd_mask=1 -print_funcs=0 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "${flags[@]}" \
         "$dir/corpus" "${seeds[@]}" \
         >"$dir/logs/$stamp-$worker-$runs.log" 2>&1; then
      break
    fi
  done
}

# Keeps of the corpus only the inputs that add coverage.
minimise() {
  local name=$1 dir="$home/$1"
  rm -rf "$dir/corpus.min"
  mkdir -p "$dir/corpus.min"
  if "$build/tests/fuzz/$name" -merge=1 -timeout=10 -rss_limit_mb=2048 "$dir/corpus.min" "$dir/corpus" \
       >"$dir/logs/$stamp-merge.log" 2>&1; then
    rm -rf "$dir/corpus"
    mv "$dir/corpus.min" "$dir/corpus"
  else
    rm -rf "$dir/corpus.min"
  fi
}

running=0
for name in "${targets[@]}"; do
  mkdir -p "$home/$name/corpus" "$home/$name/artifacts" "$home/$name/logs"
  for ((w = 1; w <= workers; w++)); do
    if [ "$running" -ge "$slots" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    fuzz_worker "$name" "$w" &
    running=$((running + 1))
  done
done
wait

# Minimises each corpus (one target per core at a time) and writes its report line.
finish() {
  local name=$1
  minimise "$name"
  /usr/bin/python3 tools/fuzz_report.py "$name" "$home/$name/logs/$stamp"-[0-9]*.log \
    --total-file "$home/$name/inputs-total" >"$home/$name/logs/$stamp-report.txt"
}

running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  finish "$name" &
  running=$((running + 1))
done
wait

found=0
for name in "${targets[@]}"; do
  cat "$home/$name/logs/$stamp-report.txt"
  grep -q "findings=0" "$home/$name/logs/$stamp-report.txt" || found=1
done
exit $found
