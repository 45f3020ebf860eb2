#!/usr/bin/env bash
# Writes the seed inputs of fuzz_terrain_heightmap and fuzz_octree_build: height-map images
# made by ImageMagick and RAW files and octree chunks made by Python, each behind the control
# bytes the targets read first (form, patch size choice, level choice).
set -eu
cd "$(dirname "$0")/.."
terrain=tests/fuzz/regressions/fuzz_terrain_heightmap
octree=tests/fuzz/regressions/fuzz_octree_build
mkdir -p "$terrain" "$octree"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -seed 2 -size 33x33 plasma:fractal -depth 8 -type TrueColor "$work/h.png"
convert -size 17x17 gradient: -type TrueColor "$work/h.tga"
convert -size 9x9 xc:gray "$work/h.bmp"
convert -size 17x17 gradient:red-blue "$work/h.ppm"
form=0
for ext in png tga bmp ppm; do
  { printf "\\x$(printf %02x $form)\\x01\\x04"; cat "$work/h.$ext"; } >"$terrain/seed_$ext"
  form=$((form + 1))
done
/usr/bin/python3 - "$terrain" "$octree" <<'PY'
import struct, sys
import numpy as np
terrain, octree = sys.argv[1], sys.argv[2]
for bits, dtype in ((8, np.uint8), (16, '<u2'), (32, '<f4')):
    # The RAW body starts with its own first byte, which the target also reads as the depth.
    samples = (np.arange(17 * 17) * 7 % 200).astype(dtype).tobytes()
    body = bytes([bits]) + samples[1:]
    open('%s/seed_raw%d' % (terrain, bits), 'wb').write(bytes([4, 1, 4]) + body)
rng = np.random.default_rng(48)
out = struct.pack('<hB', 4, 2)
for chunk in range(2):
    positions = rng.uniform(-20, 20, size=(30, 3)).astype('<f4')
    indices = rng.integers(0, 30, size=45).astype('<u2')
    out += struct.pack('<H', 30) + positions.tobytes() + struct.pack('<H', 45) + indices.tobytes()
open('%s/seed_chunks' % octree, 'wb').write(out)
PY
