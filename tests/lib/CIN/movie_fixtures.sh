#!/usr/bin/env bash
# Writes the movie library's fixtures with ffmpeg, and ffmpeg's own decoding of them as the
# oracle:
#   bars.mp4        480 x 320, 25 fps, 2 s: colour bars with a white box moving across them;
#                   H.264 and stereo AAC (440 Hz left, 660 Hz right) at 44100 Hz, index first
#   bars.rgb        ffmpeg's decoded pictures of bars.mp4 as packed RGB, one after the other
#   bars.times      ffprobe's time of every picture of bars.mp4, one a line
#   bars.pcm        ffmpeg's decoded sound of bars.mp4, signed 16-bit little-endian stereo
#   wide.mp4        320 x 240 (4:3), 1 s, no sound: bars for the letter-boxing
#   long.mp4        160 x 96, 10 fps, 20 s, with sound: a movie still playing when it is ended
#   truncated.mp4   bars.mp4 cut at 60 % of its bytes
#   flipped.mp4     bars.mp4 with every 61st byte after its first third inverted
#   picture.mp4     a PNG picture under a movie's name
#   empty.mp4       no bytes
#   soundonly.mp4   an MP4 with AAC sound and no video
#   huge.mp4        an H.264 movie of 4608 x 16 pictures, wider than the library takes
# manifest.txt is written last.
set -eu
out=${1:?usage: movie_fixtures.sh <folder>}
rm -rf "$out"
mkdir -p "$out"
cd "$out"

# The same bytes on every run: one thread, fixed encoder settings, no dates or names.
quiet=(-nostdin -y -hide_banner -loglevel error -threads 1)
exact=(-threads 1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)
x264=(-c:v libx264 -preset veryfast -pix_fmt yuv420p -x264-params threads=1:sliced-threads=0)

ffmpeg "${quiet[@]}" -f lavfi -i 'smptebars=size=480x320:rate=25:duration=2' \
  -f lavfi -i 'color=white:size=40x40:rate=25:duration=2' \
  -f lavfi -i 'aevalsrc=0.4*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=2' \
  -filter_complex '[0:v][1:v]overlay=x=20+180*t:y=140[v]' -map '[v]' -map 2:a \
  "${exact[@]}" "${x264[@]}" -c:a aac -b:a 128k -movflags +faststart bars.mp4
ffmpeg "${quiet[@]}" -i bars.mp4 -f rawvideo -pix_fmt rgb24 bars.rgb
ffmpeg "${quiet[@]}" -i bars.mp4 -vn -f s16le -ac 2 bars.pcm
ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of default=nw=1:nk=1 bars.mp4 > bars.times

ffmpeg "${quiet[@]}" -f lavfi -i 'smptebars=size=320x240:rate=25:duration=1' "${exact[@]}" "${x264[@]}" -movflags +faststart wide.mp4
ffmpeg "${quiet[@]}" -f lavfi -i 'testsrc=size=160x96:rate=10:duration=20' \
  -f lavfi -i 'sine=frequency=330:sample_rate=22050:duration=20' "${exact[@]}" "${x264[@]}" -c:a aac -b:a 48k \
  -movflags +faststart long.mp4

size=$(stat -c %s bars.mp4)
head -c $((size * 6 / 10)) bars.mp4 > truncated.mp4
/usr/bin/python3 - bars.mp4 flipped.mp4 <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for i in range(len(data) // 3, len(data), 61):
    data[i] ^= 0xFF
open(sys.argv[2], "wb").write(bytes(data))
PY
ffmpeg "${quiet[@]}" -f lavfi -i 'smptebars=size=64x48' "${exact[@]}" -frames:v 1 -f image2 -c:v png picture.mp4
: > empty.mp4
ffmpeg "${quiet[@]}" -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=1' "${exact[@]}" -c:a aac soundonly.mp4
ffmpeg "${quiet[@]}" -f lavfi -i 'color=blue:size=4608x16:rate=25:duration=0.2' "${exact[@]}" "${x264[@]}" huge.mp4

ls > manifest.txt
