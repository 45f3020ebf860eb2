#!/usr/bin/env bash
# Draws the two start-up pictures of a small data folder:
#   <folder>/menus/quillfen.tga      the logo: 480 x 320, the game's title "Mirefall" over a
#                                    night sky above a mire
#   <folder>/menus/splash_final.tga  the splash: 512 x 512, the picture (a moonlit mire, the
#                                    title and "Loading") in its 480 x 320 top-left corner, and
#                                    the 13 cells of the loading animation at x 346 + 32 (k mod 4),
#                                    y 335, 368, 399, 431 (row k / 4), 30 x 30 each: a ring of 13
#                                    dots whose bright dot (with a fading tail) steps round by one
#                                    dot per cell
# With --test-pattern it draws flat fields instead, for tests that count pixels: the logo in one
# colour (200, 40, 40), the splash picture in (40, 40, 200) and cell k filled with (0, 20 k + 10, 0).
# With --title-card it writes only the intro movies' title card, a 480 x 320 PNG file: the splash
# picture without what belongs to loading (the "Loading" caption and the dark box the animation
# is drawn in).
# The game shows both pictures in landscape: their top edge lies along the right of the
# 320 x 480 portrait window.
# ImageMagick draws them as PPM and netpbm's ppmtotga writes the TGA files: ImageMagick 6
# stores its TGA rows top first under a header that says bottom first, which other readers
# (netpbm's tgatoppm, the engine) take upside down.
# Usage: make_startup_pictures.sh [--test-pattern] <data folder>
#        make_startup_pictures.sh --title-card <PNG file>
set -eu
pattern=0
card=0
if [ "${1:-}" = "--test-pattern" ]; then
  pattern=1
  shift
elif [ "${1:-}" = "--title-card" ]; then
  card=1
  shift
fi
out=${1:?usage: make_startup_pictures.sh [--test-pattern] <data folder> | --title-card <PNG file>}
[ "$card" = 1 ] || mkdir -p "$out/menus"

tops=(335 368 399 431)

totga() {
  convert "$@" -depth 8 PPM:- | ppmtotga -rgb -norle
}

if [ "$pattern" = 1 ]; then
  totga -size 480x320 'xc:rgb(200,40,40)' > "$out/menus/quillfen.tga"
  draw=()
  for k in $(seq 0 12); do
    left=$((346 + 32 * (k % 4)))
    top=${tops[$((k / 4))]}
    draw+=(-fill "rgb(0,$((20 * k + 10)),0)" -draw "rectangle $left,$top $((left + 29)),$((top + 29))")
  done
  totga -size 512x512 xc:black -fill 'rgb(40,40,200)' -draw 'rectangle 0,0 479,319' "${draw[@]}" \
    > "$out/menus/splash_final.tga"
  exit 0
fi

# DejaVu comes with the game's packages (fonts-dejavu-core); ImageMagick finds it by name.
title_font=DejaVu-Serif-Bold
text_font=DejaVu-Sans

# The mire: dark reed-green water with a few pale reflections, below a night sky.
mire=(-fill 'rgb(18,40,30)' -draw 'rectangle 0,220 479,319'
      -fill 'rgb(30,62,44)' -draw 'polygon 0,220 70,196 150,214 240,190 330,212 410,194 479,210 479,232 0,232'
      -fill 'rgb(90,120,110)' -draw 'rectangle 60,250 150,252' -draw 'rectangle 260,270 380,272'
      -draw 'rectangle 170,292 230,294')

# The splash picture's title over the moonlit mire, without what belongs to loading.
splash_title=(-size 480x320 gradient:'rgb(10,16,46)-rgb(60,90,100)' "${mire[@]}"
              -fill 'rgb(245,240,210)' -draw 'circle 90,70 90,100'
              -font "$title_font" -pointsize 44 -fill 'rgb(232,196,92)' -stroke 'rgb(70,40,10)' -strokewidth 2
              -gravity center -annotate +20-40 'Mirefall')

if [ "$card" = 1 ]; then
  convert "${splash_title[@]}" -strip "PNG24:$out"
  exit 0
fi

totga -size 480x320 gradient:'rgb(8,12,40)-rgb(40,70,90)' "${mire[@]}" \
  -fill 'rgb(240,236,200)' -draw 'circle 400,60 400,84' \
  -font "$title_font" -pointsize 64 -fill 'rgb(232,196,92)' -stroke 'rgb(70,40,10)' -strokewidth 2 \
  -gravity center -annotate +0-30 'Mirefall' \
  -stroke none -font "$text_font" -pointsize 16 -fill 'rgb(200,210,220)' \
  -annotate +0+28 'sample start-up picture' \
  > "$out/menus/quillfen.tga"

# The 13 animation cells: a ring of dim dots round (15, 15) of radius 10, dot k bright and the
# two before it fading. Positions come from awk's trigonometry.
cells=()
for k in $(seq 0 12); do
  left=$((346 + 32 * (k % 4)))
  top=${tops[$((k / 4))]}
  cells+=(-fill 'rgb(12,16,24)' -draw "rectangle $left,$top $((left + 29)),$((top + 29))")
  while read -r x y colour; do
    cells+=(-fill "$colour" -draw "circle $x,$y $x,$(awk -v y="$y" 'BEGIN { print y + 2 }')")
  done < <(awk -v k="$k" -v left="$left" -v top="$top" 'BEGIN {
    pi = atan2(0, -1)
    for (d = 0; d < 13; d++) {
      a = -pi / 2 + 2 * pi * d / 13
      behind = (k - d + 13) % 13
      colour = behind == 0 ? "rgb(255,224,120)" : behind == 1 ? "rgb(170,140,70)" : behind == 2 ? "rgb(110,90,50)" : "rgb(50,56,64)"
      printf "%.1f %.1f %s\n", left + 14.5 + 10 * cos(a), top + 14.5 + 10 * sin(a), colour
    }
  }')
done

totga -size 512x512 xc:black \
  \( "${splash_title[@]}" \
     -stroke none -fill 'rgb(8,10,16)' -draw 'rectangle 424,0 479,56' \
     -font "$text_font" -pointsize 18 -fill 'rgb(220,225,230)' -annotate +20+10 'Loading' \
  \) -gravity northwest -geometry +0+0 -composite \
  "${cells[@]}" \
  > "$out/menus/splash_final.tga"
