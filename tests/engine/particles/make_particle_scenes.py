"""Writes the ".bdae" scenes of the particle node tests into a folder (first argument) with the
shared fixture writer tools/bdae/bdae.py."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402

RATE = dict(BirthRate=20.0, Life=3.0, LifeVariation=0.5, TargetSize=0.5, SizeVariation=0.1, SizeGrowthTime=0.25,
            SizeFadeTime=0.75, Speed=2.0, SpeedVariation=0.2, AnimOffset=0.1, AnimOffsetVariation=0.2,
            AnimLength=1.5, AnimLengthVariation=0.3, AnimScaleMultiplier=2.0, AnimScaleMultiplierVariation=0.4,
            AnimKeyMappingType=1)


def emitters():
    """One node per emitter record kind, materials red then green, forces under "forces"."""
    s = bdae.Scene()
    red = s.effect("red", diffuse=(255, 0, 0, 255))
    green = s.effect("green", diffuse=(0, 255, 0, 255))
    s.effect("see", diffuse=(0, 0, 255, 255), transparency=0.5)
    redmat = s.material("redmat", effect=red, backface=0)
    greenmat = s.material("greenmat", effect=green, backface=0)
    seemat = s.material("seemat", effect=2, backface=0)
    s.emitter("box", type=0, shape=(3.0, 1.0, 2.0), max_particles=40, floats=RATE, direction_kind=1,
              direction=(0.0, 1.0, 0.0, 0.25))
    # 0xFFFFFFF9: a maximum particle count of -7 as a signed word.
    s.emitter("cyl", type=2, shape=(0.5, 3.0), max_particles=0xFFFFFFF9, floats=dict(BirthRate=4.0, Life=10.0),
              direction_kind=2, direction=(9.0, 0.25))
    s.emitter("odd", type=9, shape=(5.0,), max_particles=5, floats=dict(BirthRate=10.0, Life=10.0),
              direction_kind=5, direction=(1.0, 1.0, 1.0, 1.0))
    glow = s.effect("glow", diffuse=(255, 255, 255, 255))
    glowmat = s.material("glowmat", effect=glow, backface=0)
    # Red to blue over a second; texture offset u 0 then 0.5 from 500 ms, scale u 2 throughout.
    # The first channel on offset u is overridden by the later one.
    s.animation("glowcolor", target="glow", type=bdae.DIFFUSE, times=[0, 1000],
                values=[(255, 0, 0, 255), (0, 0, 255, 255)])
    s.animation("glowtex", default=struct.pack("<5f", 0, 0, 0, 1, 1),
                channels=[(257, "glow", 1, [0, 500], [9.0, 9.0], 0), (257, "glow", 1, [0, 500], [0.0, 0.5], 0),
                          (260, "glow", 4, [0], [2.0], 0),
                          (258, "glow", 2, [], [], 0)])
    # The animator binds emitter parameters by emitter id, letters compared without case.
    s.animation("rate", target="BOX", type=28, times=[0, 1000], values=[5.0, 45.0])
    s.emitter("glowing", type=1, shape=(0.0,), max_particles=1,
              floats=dict(BirthRate=2.0, Life=10.0, AnimLength=1.0))
    s.emitter("fall", type=1, shape=(0.001,), max_particles=1, floats=dict(BirthRate=1.0, Life=100.0))
    s.force("g", kind=0, params=[-10.0, 0.0, 0.0])
    s.force("w", kind=1, params=[0.0, 0.0, 0, 0.0, 0.0, 1.0])
    s.force("d", kind=2, params=[0.5, 0.0, 0.0, 0.0, 0.0, 4.0, 4.0])
    forces = bdae.Node("forces", children=[bdae.Node("gn", instances=[bdae.InstanceForce("#g")]),
                                           bdae.Node("wn", instances=[bdae.InstanceForce("#w")])])
    nodes = [
        bdae.Node("boxnode", position=(1, 2, 3),
                  instances=[bdae.InstanceEmitter("#box", materials=[redmat, greenmat], layer=3)]),
        bdae.Node("cylnode", instances=[bdae.InstanceEmitter("#cyl", materials=[seemat, redmat])]),
        bdae.Node("oddnode", position=(4, 5, 6), instances=[bdae.InstanceEmitter("#odd", materials=[redmat])]),
        bdae.Node("glownode", instances=[bdae.InstanceEmitter("#glowing", materials=[glowmat])]),
        bdae.Node("fallnode", instances=[bdae.InstanceEmitter("#fall", materials=[greenmat],
                                                              forces=["#gn", "#wn", "#nothing", "#boxnode"])]),
        forces,
    ]
    s.visual_scene("vs", nodes)
    return s


def quad():
    """One emitter that keeps one particle of size 1 at the origin, drawn with a red material."""
    s = bdae.Scene()
    red = s.effect("red", diffuse=(255, 0, 0, 255))
    s.material("redmat", effect=red, backface=0)
    s.emitter("still", type=1, shape=(0.0,), max_particles=1,
              floats=dict(BirthRate=1.0, Life=1000.0, TargetSize=1.0))
    s.visual_scene("vs", [bdae.Node("n", position=(0.25, 0, 0.5),
                                    instances=[bdae.InstanceEmitter("#still", materials=[0])])])
    return s


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, scene in (("emitters.bdae", emitters()), ("quad.bdae", quad())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(scene.to_bytes())
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        f.write("emitters.bdae\nquad.bdae\n")


if __name__ == "__main__":
    main(sys.argv[1])
