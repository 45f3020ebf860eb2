#!/usr/bin/python3
"""Navigation files (".pf") for tests, written and read with `struct` independently of the game.

Layout (little-endian, packed): u32 floor count; per floor u32 node count N (0: nothing more),
N node records (u32 id, 3 x f32 position, u8 flags), then N edge lists (u32 from id, u32 count M,
M x (u32 to id, f32 weight)).

API:
    floor = GridFloor(columns, rows, min_x=0, max_y=None, z=0.0)   # tile ids: column + row * columns
    floor.block(col, row) / floor.hole(col, row) / floor.occupy(col, row)
    floor.build_edges()               # 8-neighbour edges: 1.0 straight, 1.414213 diagonal
    data = pack([floor, ...])         # bytes of the file; write(path, floors)
    floors = read(path)               # [{'nodes': {id: (x, y, z, flags)}, 'edges': [(from, to, w)]}]
    graph(floor_dict) -> networkx.DiGraph of walkable moves (no edge into obstructed tiles)

Command line:
    pathfind.py fixtures OUTDIR       # the test fixtures and fuzz seeds
    pathfind.py reach FILE FLOOR      # reads "sx sy dx dy" lines on stdin, prints per line:
                                      # reachable(0/1) optimal_cost nodes_expanded_by_networkx
    pathfind.py bench FILE [N]        # networkx A* between N random free tiles: time per plan,
                                      # nodes expanded per plan, share reachable
"""
import random
import struct
import sys

WALKABLE, OBSTRUCTED, OCCUPIED, BORDER = 0x01, 0x02, 0x04, 0x08
TILE = 200.0


class GridFloor:
    def __init__(self, columns, rows, min_x=0.0, max_y=None, z=0.0):
        self.columns, self.rows = columns, rows
        self.min_x = float(min_x)
        self.max_y = float(rows * TILE if max_y is None else max_y)
        self.z = z
        self.nodes = {}
        for r in range(rows):
            for c in range(columns):
                self.nodes[self.tile_id(c, r)] = [self.centre_x(c), self.centre_y(r), self.height(c, r), WALKABLE]
        self.edges = []

    def tile_id(self, c, r):
        return c + r * self.columns

    def centre_x(self, c):
        return self.min_x + TILE * c + TILE / 2

    def centre_y(self, r):
        return self.max_y - TILE * r - TILE / 2

    def height(self, c, r):
        return self.z(c, r) if callable(self.z) else float(self.z)

    def block(self, c, r):
        self.nodes[self.tile_id(c, r)][3] |= OBSTRUCTED

    def occupy(self, c, r):
        self.nodes[self.tile_id(c, r)][3] |= OCCUPIED

    def hole(self, c, r):
        self.nodes.pop(self.tile_id(c, r), None)

    def at(self, c, r):
        if 0 <= c < self.columns and 0 <= r < self.rows and self.tile_id(c, r) in self.nodes:
            return self.tile_id(c, r)
        return None

    def build_edges(self):
        """Edges to walkable, free neighbours; diagonals only when both straight neighbours exist."""
        self.edges = []
        for r in range(self.rows):
            for c in range(self.columns):
                a = self.at(c, r)
                if a is None:
                    continue
                ok = lambda t: t is not None and (self.nodes[t][3] & 0x07) == WALKABLE
                border = any(self.at(c + dc, r + dr) is None
                             for dc in (-1, 0, 1) for dr in (-1, 0, 1) if dc or dr)
                if border:
                    self.nodes[a][3] |= BORDER
                up, left, right, down = self.at(c, r - 1), self.at(c - 1, r), self.at(c + 1, r), self.at(c, r + 1)
                for t in (up, left, right, down):
                    if ok(t):
                        self.edges.append((a, t, self._weight(a, t)))
                for (dc, dr, s1, s2) in ((-1, -1, up, left), (1, -1, up, right), (-1, 1, down, left), (1, 1, down, right)):
                    t = self.at(c + dc, r + dr)
                    if s1 is not None and s2 is not None and ok(t):
                        self.edges.append((a, t, self._weight(a, t)))
        return self

    def _weight(self, a, b):
        na, nb = self.nodes[a], self.nodes[b]
        w = 1.0 if (na[0] == nb[0] or na[1] == nb[1]) else 1.414213
        if nb[2] > na[2]:
            w += nb[2] - na[2]
        return w

    def as_dict(self):
        return {'nodes': {i: tuple(v) for i, v in self.nodes.items()}, 'edges': list(self.edges)}


def pack(floors, count=None):
    out = [struct.pack('<I', len(floors) if count is None else count)]
    for f in floors:
        d = f.as_dict() if isinstance(f, GridFloor) else f
        nodes = d['nodes']
        out.append(struct.pack('<I', len(nodes)))
        if not nodes:
            continue
        for i in sorted(nodes):
            x, y, z, flags = nodes[i]
            out.append(struct.pack('<IfffB', i, x, y, z, flags))
        lists = {i: [] for i in sorted(nodes)}
        for (a, b, w) in d['edges']:
            lists.setdefault(a, []).append((b, w))
        # Exactly N edge lists, one per node (empty lists included).
        for i in sorted(nodes):
            out.append(struct.pack('<II', i, len(lists[i])))
            for (b, w) in lists[i]:
                out.append(struct.pack('<If', b, w))
    return b''.join(out)


def write(path, floors, count=None):
    with open(path, 'wb') as f:
        f.write(pack(floors, count))


def read(path):
    data = open(path, 'rb').read()
    pos = 0

    def take(fmt):
        nonlocal pos
        v = struct.unpack_from(fmt, data, pos)
        pos += struct.calcsize(fmt)
        return v

    (count,) = take('<I')
    floors = []
    for _ in range(count):
        (n,) = take('<I')
        nodes, edges = {}, []
        for _ in range(n):
            i, x, y, z, flags = take('<IfffB')
            nodes[i] = (x, y, z, flags)
        if n:
            for _ in range(n):
                a, m = take('<II')
                for _ in range(m):
                    b, w = take('<If')
                    edges.append((a, b, w))
        floors.append({'nodes': nodes, 'edges': edges})
    return floors


def corner_ok(floor, a, b):
    """A diagonal step may not cut the corner of a blocked tile; a missing corner is no block."""
    nodes = floor['nodes']
    (ax, ay), (bx, by) = nodes[a][:2], nodes[b][:2]
    if abs(ax - bx) < 1e-4 or abs(ay - by) < 1e-4:
        return True
    at = {(round(x), round(y)): f for (x, y, z, f) in nodes.values()}
    ca, cb = at.get((round(ax), round(by))), at.get((round(bx), round(ay)))
    if ca is None or cb is None:
        return True
    return (ca & 0x03) == WALKABLE and (cb & 0x03) == WALKABLE


def graph(floor):
    """Moves a walker may make: edges into walkable, unobstructed tiles that cut no blocked
    corner (any occupation; it only changes costs)."""
    import networkx
    g = networkx.DiGraph()
    for i, (x, y, z, flags) in floor['nodes'].items():
        g.add_node(i, pos=(x, y), flags=flags)
    for (a, b, w) in floor['edges']:
        if (floor['nodes'][b][3] & 0x03) == WALKABLE and corner_ok(floor, a, b):
            g.add_edge(a, b, weight=w)
    return g


def maze(columns, rows, seed, density):
    rnd = random.Random(seed)
    f = GridFloor(columns, rows)
    for r in range(rows):
        for c in range(columns):
            if rnd.random() < density:
                f.block(c, r)
    return f


def fixtures(out):
    import os
    os.makedirs(out, exist_ok=True)
    # A 10 x 10 open floor.
    write(os.path.join(out, 'open10.pf'), [GridFloor(10, 10).build_edges()])
    # A wall across column 5 with one gap at row 8.
    wall = GridFloor(10, 10)
    for r in range(10):
        if r != 8:
            wall.block(5, r)
    write(os.path.join(out, 'wall10.pf'), [wall.build_edges()])
    # Random mazes for the reachability comparison, and the 64 x 64 level of the benchmark.
    for seed in range(4):
        write(os.path.join(out, 'maze16_%d.pf' % seed), [maze(16, 16, seed, 0.25).build_edges()])
    write(os.path.join(out, 'maze64.pf'), [maze(64, 64, 7, 0.2).build_edges()])
    # Two floors side by side (the second one 2000 units east).
    write(os.path.join(out, 'two_floors.pf'), [GridFloor(5, 5).build_edges(), GridFloor(5, 5, min_x=2000).build_edges()])
    # Faults: an edge to a node the floor does not define, a node count beyond the end, an
    # edge count beyond the end, a wrong floor count.
    bad = GridFloor(3, 3).build_edges()
    bad.edges.append((0, 99, 1.0))
    write(os.path.join(out, 'bad_missing_node.pf'), [bad])
    data = bytearray(pack([GridFloor(3, 3).build_edges()]))
    struct.pack_into('<I', data, 4, 0x10000000)
    open(os.path.join(out, 'bad_node_count.pf'), 'wb').write(bytes(data))
    data = bytearray(pack([GridFloor(3, 3).build_edges()]))
    struct.pack_into('<I', data, 8 + 9 * 17 + 4, 0x7FFFFFFF)
    open(os.path.join(out, 'bad_edge_count.pf'), 'wb').write(bytes(data))
    write(os.path.join(out, 'bad_floor_count.pf'), [GridFloor(3, 3).build_edges()], count=2)


def reach(path, floor_index):
    import networkx
    f = read(path)[floor_index]
    g = graph(f)
    ids = {(round(x), round(y)): i for i, (x, y, z, fl) in f['nodes'].items()}

    def h(a, b):
        # Straight and diagonal steps of weight 1 and 1.414213: an admissible estimate.
        (ax, ay), (bx, by) = g.nodes[a]['pos'], g.nodes[b]['pos']
        dx, dy = abs(ax - bx) / TILE, abs(ay - by) / TILE
        return max(dx, dy) + (1.414213 - 1.0) * min(dx, dy)

    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 4:
            continue
        sx, sy, dx, dy = (round(float(v)) for v in parts)
        s, d = ids.get((sx, sy)), ids.get((dx, dy))
        if s is None or d is None:
            print(0, -1, 0)
            continue
        # The destination is always enterable, as in the game's search.
        g2 = g.copy()
        for (a, b, w) in f['edges']:
            if b == d:
                g2.add_edge(a, b, weight=w)
        expanded = [0]

        def counting(a, b):
            expanded[0] += 1
            return h(a, b)
        try:
            cost = networkx.astar_path_length(g2, s, d, heuristic=counting, weight='weight')
            print(1, '%.6f' % cost, expanded[0])
        except networkx.NetworkXNoPath:
            print(0, -1, expanded[0])


def bench(path, count=100):
    import time
    import networkx
    f = read(path)[0]
    g = graph(f)
    free = sorted(i for i, n in f['nodes'].items() if (n[3] & 0x03) == WALKABLE)
    rnd = random.Random(3)
    pairs = [(rnd.choice(free), rnd.choice(free)) for _ in range(count)]

    def h(a, b):
        (ax, ay), (bx, by) = g.nodes[a]['pos'], g.nodes[b]['pos']
        dx, dy = abs(ax - bx) / TILE, abs(ay - by) / TILE
        return max(dx, dy) + (1.414213 - 1.0) * min(dx, dy)

    expanded = [0]

    def counting(a, b):
        expanded[0] += 1
        return h(a, b)
    found = 0
    start = time.perf_counter()
    for (s, d) in pairs:
        try:
            networkx.astar_path(g, s, d, heuristic=counting, weight='weight')
            found += 1
        except networkx.NetworkXNoPath:
            pass
    elapsed = time.perf_counter() - start
    print('networkx astar: %.1f us/plan, %.1f heuristic calls/plan, %.2f found'
          % (elapsed / count * 1e6, expanded[0] / count, found / count))


if __name__ == '__main__':
    if len(sys.argv) >= 3 and sys.argv[1] == 'fixtures':
        fixtures(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == 'bench':
        bench(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 100)
    elif len(sys.argv) >= 4 and sys.argv[1] == 'reach':
        reach(sys.argv[2], int(sys.argv[3]))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
