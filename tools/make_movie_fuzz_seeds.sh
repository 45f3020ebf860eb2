#!/usr/bin/env bash
# Writes the seed inputs of fuzz_movie with ffmpeg: two tiny MP4 movies (H.264 with AAC sound,
# the index first and last), so that the fuzzer starts inside the movie reader's paths.
set -eu
cd "$(dirname "$0")/.."
seeds=tests/fuzz/regressions/fuzz_movie
mkdir -p "$seeds"
quiet=(-nostdin -y -hide_banner -loglevel error -threads 1)
exact=(-threads 1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)
ffmpeg "${quiet[@]}" -f lavfi -i 'testsrc=size=32x24:rate=10:duration=0.3' \
  -f lavfi -i 'sine=frequency=440:sample_rate=8000:duration=0.3' "${exact[@]}" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -x264-params threads=1 -c:a aac -b:a 16k \
  -movflags +faststart -f mp4 "$seeds/seed_faststart"
ffmpeg "${quiet[@]}" -f lavfi -i 'smptebars=size=48x32:rate=5:duration=0.4' "${exact[@]}" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -x264-params threads=1 -f mp4 "$seeds/seed_index_last"
