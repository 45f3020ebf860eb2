#!/usr/bin/python3
"""Fixtures of the interactives tests, written at build time by independent models:
level scripts (through the level-script writer of tools/levelscripts) and golden spawn waves
(through the game-wide generator's model of tools/gamerandom), and a chest and a gate scene
with clips and events (through the ".bdae" writer of tools/bdae).

    interactives_fixtures.py OUTDIR ROOT
"""
import os
import sys


def spawn_waves(GameRandom, seed, spots, entries, waves, only_usable=None):
    """The spawn-group manager's waves: per wave one draw below the total weight picks the
    first entry whose running sum exceeds it, then one draw per character picks a spot among
    the candidates left. Returns (name counter, spot index, character row) per character."""
    rng = GameRandom(seed)
    counter = 0
    out = []
    total = sum(w for _, w, _ in entries)
    for _ in range(waves):
        r = rng.get(total)
        running = 0
        pick = None
        for i, (_, w, _) in enumerate(entries):
            running += w
            if running > r:
                pick = i
                break
        row, _, count = entries[pick]
        candidates = list(range(spots)) if only_usable is None else list(only_usable)
        made = 0
        while made < count and candidates:
            k = rng.get(len(candidates))
            spot = candidates.pop(k)
            counter += 1
            out.append((counter, spot, row))
            made += 1
    return out, rng.seed


def main(out_dir, root):
    sys.path.insert(0, os.path.join(root, "tools", "levelscripts"))
    sys.path.insert(0, os.path.join(root, "tools", "gamerandom"))
    import levelscripts as ls
    from gamerandom import GameRandom

    os.makedirs(out_dir, exist_ok=True)
    # Level scripts: each waits long enough to be seen running for a few frames.
    scripts = [
        ("Lever", [ls.command("Wait", 200), ls.command("NilCmd")]),
        ("EnterHall", [ls.command("Wait", 400), ls.command("NilCmd")]),
        ("Arrive", [ls.command("NilCmd")]),
    ]
    with open(os.path.join(out_dir, "interactives_pyscripts.bin"), "wb") as f:
        f.write(ls.script_file([c for _, c in scripts]))
    with open(os.path.join(out_dir, "interactives_pyscriptnames.bin"), "wb") as f:
        f.write(ls.names_file([n for n, _ in scripts]))

    # A chest scene with its two clips: "Idle" (0-500 ms) and "Activate" (500-1500 ms), whose
    # "fx" (900 ms) and "opened" (1200 ms) events come while the lid moves.
    sys.path.insert(0, os.path.join(root, "tools", "bdae"))
    import bdae
    chest = bdae.Scene()
    chest.visual_scene("scene", [bdae.Node("chest", children=[bdae.Node("lid", position=(0, 0, 50))])])
    chest.animation("lid-turn", target="lid", type=bdae.POSITION, times=[0, 500, 1500],
                    values=[(0, 0, 50), (0, 0, 50), (0, -40, 80)])
    chest.clip("Idle", 0, 500)
    chest.clip("Activate", 500, 1500)
    chest.events([(900, ["fx"]), (1200, ["opened"])])
    with open(os.path.join(out_dir, "chest.bdae"), "wb") as f:
        f.write(chest.to_bytes())
    # A chest with a body: a mesh 80 units wide (x), 56 deep (y) and 40 high, off the origin
    # by 10 along x.
    boxed = bdae.Scene()
    corners = [(x, y, z) for z in (0, 40) for (x, y) in ((-30, -28), (50, -28), (50, 28), (-30, 28))]
    boxed.geometry("body", bdae.Mesh(corners, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7])]))
    boxed.visual_scene("scene", [bdae.Node("chest", children=[
        bdae.Node("body-node", instances=[bdae.InstanceGeometry("#body")])])])
    boxed.clip("Idle", 0, 500)
    boxed.clip("Activate", 500, 1500)
    with open(os.path.join(out_dir, "chest_body.bdae"), "wb") as f:
        f.write(boxed.to_bytes())
    # A gate: "Open" (0-1000 ms) raises "opened" at 800 ms, "Close" (1000-2000 ms) "closed" at
    # 1800 ms, each before its clip ends.
    gate = bdae.Scene()
    gate.visual_scene("scene", [bdae.Node("gate", children=[bdae.Node("wing")])])
    gate.animation("wing-turn", target="wing", type=bdae.POSITION, times=[0, 1000, 2000],
                   values=[(0, 0, 0), (100, 0, 0), (0, 0, 0)])
    gate.clip("Open", 0, 1000)
    gate.clip("Close", 1000, 2000)
    gate.events([(800, ["opened"]), (1800, ["closed"])])
    with open(os.path.join(out_dir, "gate.bdae"), "wb") as f:
        f.write(gate.to_bytes())

    # Golden waves: (character row, weight, count) entries.
    cases = [
        ("k_wavesWeighted", 12345, 4, [(7, 1, 1), (8, 0, 1), (9, 3, 2)], 6, None),
        ("k_wavesFiveOnThree", 777, 3, [(5, 2, 5)], 2, None),
        ("k_wavesSingle", 2026, 6, [(3, 1, 3), (4, 1, 1)], 5, None),
    ]
    lines = ["// Written by interactives_fixtures.py from the generator's Python model.",
             "struct GoldenSpawn { unsigned counter; int spot; int row; };"]
    for name, seed, spots, entries, waves, usable in cases:
        picks, final_seed = spawn_waves(GameRandom, seed, spots, entries, waves, usable)
        body = ", ".join("{%d, %d, %d}" % p for p in picks)
        lines.append("const GoldenSpawn %s[] = {%s};" % (name, body))
        lines.append("const int %sSeed = %d;" % (name, seed))
        lines.append("const int %sFinalSeed = %d;" % (name, final_seed))
    # Draws 0..3 of weights 1, 0, 3.
    with open(os.path.join(out_dir, "SpawnGolden.inc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
