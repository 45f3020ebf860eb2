#!/usr/bin/env bash
# Draws the two start-up pictures of a small data folder:
#   <folder>/menus/quillfen.tga      the maker's logo: 480 x 320, one colour (200, 40, 40)
#   <folder>/menus/splash_final.tga  the splash: 512 x 512, the picture (40, 40, 200) in its
#                                    480 x 320 top-left corner and the 13 cells of the
#                                    loading animation, cell k filled with (0, 20 k + 10, 0)
# ImageMagick draws them as PPM and netpbm's ppmtotga writes the TGA files: ImageMagick 6
# stores its TGA rows top first under a header that says bottom first, which other readers
# (netpbm's tgatoppm, the engine) take upside down.
# Usage: make_startup_pictures.sh <data folder>
set -eu
out=${1:?usage: make_startup_pictures.sh <data folder>}
mkdir -p "$out/menus"

convert -size 480x320 'xc:rgb(200,40,40)' -depth 8 PPM:- | ppmtotga -rgb -norle > "$out/menus/quillfen.tga"

tops=(335 368 399 431)
draw=()
for k in $(seq 0 12); do
  left=$((346 + 32 * (k % 4)))
  top=${tops[$((k / 4))]}
  draw+=(-fill "rgb(0,$((20 * k + 10)),0)" -draw "rectangle $left,$top $((left + 29)),$((top + 29))")
done
convert -size 512x512 xc:black -fill 'rgb(40,40,200)' -draw 'rectangle 0,0 479,319' "${draw[@]}" \
  -depth 8 PPM:- | ppmtotga -rgb -norle > "$out/menus/splash_final.tga"
