#!/usr/bin/python3
"""Files of the static mesh benchmark, in DIR: the four formats that only our Python writers
produce at about 1 MB each (big.dmf, big.lmts, big.csm, big.my3d), a binary STL of 100,000
facets written by numpy-stl (big.stl), and one-triangle files (tri.stl, and tri.obj for assimp
to export as 3DS) that measure the reference tool's fixed cost. With --brief the big files are
small (64 KB, 2,000 facets): enough for a run that only checks every case still works.

  make_static_mesh_bench.py DIR [--brief]
"""
import os
import subprocess
import sys

import numpy
from stl import mesh, Mode

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'tools', 'meshfixtures'))
import csm_fixtures  # noqa: E402
import dmf_fixtures  # noqa: E402
import lmts_fixtures  # noqa: E402
import my3d_fixtures  # noqa: E402


def stl(path, facets):
    rng = numpy.random.default_rng(7)
    m = mesh.Mesh(numpy.zeros(facets, dtype=mesh.Mesh.dtype))
    m.vectors[:] = rng.random((facets, 3, 3), dtype=numpy.float32)
    m.update_normals()
    m.save(path, mode=Mode.BINARY)


def main(out, brief=False):
    os.makedirs(out, exist_ok=True)
    megabyte = (1 << 16) if brief else (1 << 20)
    dmf_fixtures.large(os.path.join(out, 'big.dmf'), megabyte)
    lmts_fixtures.large(os.path.join(out, 'big.lmts'), megabyte)
    csm_fixtures.large(os.path.join(out, 'big.csm'), megabyte)
    my3d_fixtures.large(os.path.join(out, 'big.my3d'), megabyte)
    stl(os.path.join(out, 'big.stl'), 2000 if brief else 100000)
    stl(os.path.join(out, 'tri.stl'), 1)
    with open(os.path.join(out, 'tri.obj'), 'w') as f:
        f.write('v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n')
    subprocess.check_call(['assimp', 'export', os.path.join(out, 'tri.obj'), os.path.join(out, 'tri.3ds'), '-f3ds'],
                          stdout=subprocess.DEVNULL)


if __name__ == '__main__':
    main(sys.argv[1], '--brief' in sys.argv[2:])
