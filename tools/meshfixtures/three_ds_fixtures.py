#!/usr/bin/python3
"""Neutral OBJ scenes for assimp to export as 3DS: a lone sphere, and a scene of several
objects with materials, one of them transparent.

  three_ds_fixtures.py DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import neutral_meshes  # noqa: E402


def main(out):
    os.makedirs(out, exist_ok=True)
    v, t = neutral_meshes.sphere(400)
    neutral_meshes.write_obj(os.path.join(out, 'ball.obj'), [('ball', v, t, None, None)])
    bv, bt = neutral_meshes.box()
    moved = [(x + 3.0, y, z) for x, y, z in bv]
    neutral_meshes.write_obj(os.path.join(out, 'scene.obj'),
                             [('ball', v, t, 'red', None), ('crate', bv, bt, 'glass', None),
                              ('crate2', moved, bt, 'red', None)],
                             {'red': {'diffuse': (1, 0, 0)}, 'glass': {'diffuse': (0, 0.5, 1), 'd': 0.6}})


if __name__ == '__main__':
    main(sys.argv[1])
