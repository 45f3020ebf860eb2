#!/usr/bin/env bash
# Writes the seed inputs made at build time into OUT/<target>/: real files from the fixture
# writers and independent tools the tests use (the SWF writer's corpora, ImageMagick, zip), for
# the targets whose kept inputs do not already cover every record kind of their reader.
#
#   bash tools/fuzzseeds/make_seeds.sh OUT
set -eu
mkdir -p "$1"
out=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"
seeds() { mkdir -p "$out/$1" && echo "$out/$1"; }

# The menu commands, a few commands to a movie.
/usr/bin/python3 "$root/tools/fuzzseeds/menus_commands.py" "$(seeds fuzz_menus_commands)"

# The SWF writer's fixture and script corpora: shapes, bitmaps, filters, fonts, texts, buttons,
# sprites and scripts.
PYTHONPATH="$root/tools" /usr/bin/python3 -m swfgen.corpus "$work/swf" >/dev/null
PYTHONPATH="$root/tools" /usr/bin/python3 -m swfgen.avm1_corpus "$work/avm1" >/dev/null
for target in fuzz_swf_movie fuzz_swf_text fuzz_swf_actions fuzz_menufx_movie; do
  cp "$work"/swf/*.swf "$(seeds $target)/"
done
cp "$work"/avm1/*.swf "$out/fuzz_swf_actions/"
cp "$work"/swf/*.fnt "$(seeds fuzz_bitmap_font)/"

# Images in every layout their loaders read, from ImageMagick.
img=$(seeds fuzz_image_png)
convert -size 8x6 gradient:red-blue "PNG24:$img/rgb.png"
convert -size 8x6 gradient:red-blue -alpha set -channel A -evaluate set 50% "PNG32:$img/rgba.png"
convert -size 8x6 gradient: -depth 8 -type Grayscale "$img/gray.png"
convert -size 8x6 gradient: -depth 16 -type Grayscale "$img/gray16.png"
convert -size 8x6 plasma:fractal -seed 3 -colors 5 "PNG8:$img/palette.png"
convert -size 8x6 gradient:red-blue -interlace PNG "$img/interlaced.png"
img=$(seeds fuzz_image_bmp)
convert -size 8x6 gradient:red-blue "BMP3:$img/rgb24.bmp"
convert -size 8x6 gradient:red-blue -alpha set "BMP:$img/rgba32.bmp"
convert -size 8x6 plasma:fractal -seed 3 -colors 5 -type Palette "BMP3:$img/palette8.bmp"
convert -size 8x6 plasma:fractal -seed 3 -colors 5 -type Palette -compress RLE "BMP3:$img/rle8.bmp"
convert -size 8x6 xc:white -fill black -draw "point 2,2" -type Bilevel "BMP3:$img/mono.bmp"
img=$(seeds fuzz_image_tga)
convert -size 8x6 gradient:red-blue "$img/rgb.tga"
convert -size 8x6 gradient:red-blue -compress RLE "$img/rle.tga"
convert -size 8x6 gradient:red-blue -alpha set "$img/rgba.tga"
convert -size 8x6 gradient: -type Grayscale "$img/gray.tga"
img=$(seeds fuzz_image_psd)
convert -size 8x6 gradient:red-blue "$img/rgb.psd"
convert -size 8x6 gradient:red-blue -compress RLE "$img/rle.psd"
convert -size 8x6 gradient:red-blue -alpha set "$img/rgba.psd"
img=$(seeds fuzz_image_pcx)
convert -size 8x6 gradient:red-blue "$img/rgb.pcx"
convert -size 8x6 plasma:fractal -seed 3 -colors 5 -type Palette "$img/palette.pcx"
img=$(seeds fuzz_image_ppm)
convert -size 8x6 gradient:red-blue -compress none "$img/ascii.ppm"
convert -size 8x6 gradient:red-blue "$img/raw.ppm"
convert -size 8x6 gradient: "$img/raw.pgm"
convert -size 8x6 gradient: -compress none "$img/ascii.pgm"
convert -size 8x6 xc:white -fill black -draw "point 2,2" "$img/raw.pbm"
img=$(seeds fuzz_image_dds)
convert -size 8x8 gradient:red-blue -define dds:compression=none "$img/rgba.dds"
convert -size 8x8 gradient:red-blue -define dds:compression=dxt1 "$img/dxt1.dds"
convert -size 8x8 gradient:red-blue -alpha set -define dds:compression=dxt5 "$img/dxt5.dds"

# Archives from zip: stored, deflated, several entries and a folder.
zips=$(seeds fuzz_zip_reader)
mkdir -p "$work/z/dir"
printf 'hello hello hello hello\n' >"$work/z/a.txt"
printf 'second\n' >"$work/z/dir/b.txt"
(cd "$work/z" && zip -q -X -0 "$zips/stored.zip" a.txt && zip -q -X -9 "$zips/deflated.zip" a.txt dir/b.txt)
(cd "$work/z" && printf 'streamed\n' | zip -q -X - - >"$zips/streamed.zip")

# XML from the scene and mesh files kept for the loaders, in every width the reader takes
# (converted by iconv), and the attribute blocks cut out of the scenes.
xml=$(seeds fuzz_xml_reader)
cp "$root"/tests/fuzz/regressions/fuzz_mesh_xml/*.xml "$xml/"
scene="$root/tests/fuzz/regressions/fuzz_scene_file/small-scene.xml"
cp "$scene" "$xml/scene-utf8.xml"
for width in UTF-16LE UTF-16BE UTF-32LE UTF-32BE; do
  { printf '\xef\xbb\xbf'; cat "$scene"; } | iconv -f UTF-8 -t "$width" >"$xml/scene-$width.xml"
done
/usr/bin/python3 - "$root/tests/fuzz/regressions/fuzz_scene_file" "$(seeds fuzz_attributes_xml)" <<'PY'
import os, re, sys
source, out = sys.argv[1], sys.argv[2]
blocks = set()
for name in sorted(os.listdir(source)):
    if name.endswith(".xml"):
        with open(os.path.join(source, name), errors="replace") as f:
            blocks.update(re.findall(r"<attributes>.*?</attributes>", f.read(), re.S))
# The richest blocks under the mutation length: most attribute kinds, few bytes.
for i, block in enumerate([b for b in sorted(blocks, key=len) if len(b) < 4096][-40:]):
    with open(os.path.join(out, "attributes-%02d.xml" % i), "w") as f:
        f.write(block + "\n")
PY
