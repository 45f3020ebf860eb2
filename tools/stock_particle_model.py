#!/usr/bin/python3
"""Independent model of the stock particle emitters' draws: the engine's process-wide
generator and the emission rules (rate, accumulated time, turn of the start direction, life,
start colour, shape positions), written from their description. Prints the particles of a few
fixed scenarios, one per line, for the node tests to compare with."""
import math
import struct
import sys

MODULUS = 2147483399
MULTIPLIER = 40692
Q = MODULUS // MULTIPLIER  # 52774
R = MODULUS % MULTIPLIER   # 3791


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


class Generator:
    def __init__(self, seed):
        self.seed = seed

    def rand(self):
        s = MULTIPLIER * (self.seed % Q) - R * (self.seed // Q)
        if s < 0:
            s += MODULUS
        self.seed = s
        return s


def turn(a, b, degrees):
    rad = degrees * 0.017453292519943295
    s, c = f32(math.sin(rad)), f32(math.cos(rad))
    return f32(f32(a * c) - f32(b * s)), f32(f32(a * s) + f32(b * c))


def fmodf(x, y):
    if y == 0.0:
        return 0.0
    return f32(math.fmod(f32(x), f32(y)))


class Emitter:
    def __init__(self, gen, direction, min_pps, max_pps, min_color, max_color, min_life, max_life, angle):
        self.gen = gen
        self.direction = [f32(v) for v in direction]
        self.min_pps, self.max_pps = min_pps, max_pps
        self.min_color, self.max_color = min_color, max_color
        self.min_life, self.max_life = min_life, max_life
        self.angle = angle
        self.time = 0

    def due(self, elapsed, capped=True):
        self.time = (self.time + elapsed) & 0xFFFFFFFF
        rate = f32(self.min_pps)
        if self.max_pps != self.min_pps:
            rate = f32(self.min_pps + f32((self.gen.rand() % ((self.max_pps - self.min_pps) & 0xFFFFFFFF))))
        interval = f32(1000.0 / rate) if rate != 0 else math.inf
        if not f32(self.time) > interval:
            return None
        n = int(f32(f32(f32(self.time) / interval) + 0.5))
        if capped:
            n = min(n, 2 * self.max_pps)
        self.time = 0
        return n

    def velocity(self, v=None):
        x, y, z = v if v is not None else self.direction
        if self.angle == 0:
            return [x, y, z]
        span = 2 * self.angle
        angles = []
        for _ in range(3):
            r = self.gen.rand()
            # C remainder: the sign follows the dividend (always positive here).
            angles.append(int(math.fmod(r, span)) - self.angle)
        x, y = turn(x, y, angles[0])
        y, z = turn(y, z, angles[1])
        x, z = turn(x, z, angles[2])
        return [x, y, z]

    def finish(self, now, position, velocity):
        death = (now + self.max_life) & 0xFFFFFFFF
        if self.max_life != self.min_life:
            death = (now + self.min_life + self.gen.rand() % ((self.max_life - self.min_life) & 0xFFFFFFFF)) \
                & 0xFFFFFFFF
        v = min(max(f32((self.gen.rand() % 100) / 100.0), 0.0), 1.0)
        t = f32(1.0 - v)
        color = []
        for lo, hi in zip(self.min_color, self.max_color):
            c = f32(lo + f32(t * f32(hi - lo)))
            color.append(0 if c < 0 else (255 if c >= 255 else int(c)))
        return {'position': position, 'velocity': velocity, 'birth': now, 'death': death, 'color': color}


def scaled(gen, length):
    return f32(fmodf(float(gen.rand()), f32(length * 1000.0)) * f32(0.001))


def box_emit(e, now, elapsed, box):
    n = e.due(elapsed)
    if n is None:
        return None
    lo, hi = box
    ext = [f32(hi[i] - lo[i]) for i in range(3)]
    out = []
    for _ in range(n):
        p = [f32(lo[i] + fmodf(float(e.gen.rand()), ext[i])) for i in range(3)]
        out.append(e.finish(now, p, e.velocity()))
    return out


def sphere_emit(e, now, elapsed, center, radius):
    n = e.due(elapsed)
    if n is None:
        return None
    out = []
    for _ in range(n):
        x, y, z = scaled(e.gen, radius), 0.0, 0.0
        x, y = turn(x, y, e.gen.rand() % 360)
        y, z = turn(y, z, e.gen.rand() % 360)
        x, z = turn(x, z, e.gen.rand() % 360)
        p = [f32(center[0] + x), f32(center[1] + y), f32(center[2] + z)]
        out.append(e.finish(now, p, e.velocity()))
    return out


def cylinder_emit(e, now, elapsed, center, radius, normal, length, outline):
    n = e.due(elapsed)
    if n is None:
        return None
    out = []
    for _ in range(n):
        x, z = (f32(radius) if outline else scaled(e.gen, radius)), 0.0
        x, z = turn(x, z, e.gen.rand() % 360)
        h = scaled(e.gen, length)
        p = [f32(f32(center[0] + x) + f32(normal[0] * h)), f32(center[1] + f32(normal[1] * h)),
             f32(f32(center[2] + z) + f32(normal[2] * h))]
        out.append(e.finish(now, p, e.velocity()))
    return out


def ring_emit(e, now, elapsed, center, radius, thickness):
    n = e.due(elapsed)
    if n is None:
        return None
    out = []
    for _ in range(n):
        d = scaled(e.gen, f32(thickness * 0.5))
        if e.gen.rand() & 1:
            d = -d
        x, z = f32(radius + d), 0.0
        x, z = turn(x, z, f32(f32(e.gen.rand() % 3600) * f32(0.1)))
        p = [f32(center[0] + x), f32(center[1]), f32(center[2] + z)]
        out.append(e.finish(now, p, e.velocity()))
    return out


def point_emit(e, now, elapsed):
    n = e.due(elapsed, capped=False)
    if n is None:
        return None
    return [e.finish(now, [0.0, 0.0, 0.0], e.velocity())]


BLACK = (255, 0, 0, 0)
WHITE = (255, 255, 255, 255)
COLORS = ((200, 10, 20, 30), (255, 250, 128, 90))


def scenarios():
    """Each scenario: a name and its emissions (now, elapsed) with the particles made."""
    steps = [(1000 + 40 * i, 40) for i in range(1, 16)] + [(5000, 3400)]
    common = dict(direction=(0.0, 0.03, 0.0), min_pps=20, max_pps=50, min_color=COLORS[0],
                  max_color=COLORS[1], min_life=500, max_life=900, angle=30)
    yield 'box', 11, lambda g: Emitter(g, **common), \
        lambda e, now, dt: box_emit(e, now, dt, ((-10.0, 0.0, -10.0), (5.0, 30.0, 10.0))), steps
    yield 'sphere', 12, lambda g: Emitter(g, **common), \
        lambda e, now, dt: sphere_emit(e, now, dt, (1.0, 2.0, 3.0), 4.0), steps
    yield 'cylinder', 13, lambda g: Emitter(g, **common), \
        lambda e, now, dt: cylinder_emit(e, now, dt, (0.0, 1.0, 0.0), 3.0, (0.0, 1.0, 0.0), 6.0, False), steps
    yield 'ring', 14, lambda g: Emitter(g, **common), \
        lambda e, now, dt: ring_emit(e, now, dt, (0.0, 0.0, 0.0), 10.0, 2.0), steps
    fixed = dict(common, min_pps=10, max_pps=10, min_life=700, max_life=700, angle=0)
    yield 'point', 15, lambda g: Emitter(g, **fixed), lambda e, now, dt: point_emit(e, now, dt), steps
    negative = dict(common, angle=-20)
    yield 'box_negative_angle', 16, lambda g: Emitter(g, **negative), \
        lambda e, now, dt: box_emit(e, now, dt, ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0))), steps


def draw_variation(gen, variation):
    if not variation > 0.0:
        return 0.0
    modulus = int(f32(variation * 100.0))
    if modulus <= 0:
        return 0.0
    return f32(f32(gen.rand() % modulus) / 100.0)


def node_steps(seed):
    """A particle system node with a box emitter, a size and a spin affector: the emitter's
    draws, then the size draws and the spin draws of the particles born in the step."""
    gen = Generator(seed)
    e = Emitter(gen, direction=(0.0, 0.03, 0.0), min_pps=20, max_pps=50, min_color=COLORS[0],
                max_color=COLORS[1], min_life=300, max_life=600, angle=30)
    box = ((-10.0, 0.0, -10.0), (5.0, 30.0, 10.0))
    size_target, size_variation, grow, fade = f32(4.0), f32(30.0), f32(100.0), f32(200.0)
    spin_time, spin_variation = 700, f32(20.0)
    particles = []
    last = 0
    lines = []
    times = [1000 + 40 * i for i in range(31)] + [3000]
    for now in times:
        if last == 0:
            last = now
            continue
        elapsed = (now - last) & 0xFFFFFFFF
        last = now
        made = box_emit(e, now, elapsed, box) or []
        for p in made[:16250 - len(particles)]:
            p['size'] = p['sv'] = p['angle'] = p['spv'] = 0.0
            particles.append(p)
        if not particles:
            continue
        for p in particles:
            if p['birth'] == now:
                p['sv'] = draw_variation(gen, size_variation)
            full = f32(size_target + f32(f32(p['sv'] * size_target) / -100.0))
            p['size'] = full
            age = f32((now - p['birth']) & 0xFFFFFFFF)
            remaining = f32((p['death'] - now) & 0xFFFFFFFF)
            if grow > 0 and grow > age:
                p['size'] = f32(full * f32(age / grow))
            if fade > 0 and fade > remaining:
                p['size'] = f32(full * f32(remaining / fade))
        for p in particles:
            if p['birth'] == now:
                p['spv'] = draw_variation(gen, spin_variation)
            p['angle'] = 0.0
            t = f32(spin_time)
            exact = f32(t + f32(f32(t * p['spv']) / -100.0))
            period = int(exact)
            if period > 0:
                age = (now - p['birth']) & 0xFFFFFFFF
                p['angle'] = f32(f32(f32(f32(age % period) / f32(period)) * f32(3.1415927)) * f32(2.0))
        alive = []
        for p in particles:
            if now > p['death']:
                continue
            p['position'] = [f32(p['position'][i] + f32(p['velocity'][i] * f32(elapsed))) for i in range(3)]
            alive.append(p)
        particles = alive
        for p in particles:
            lines.append('node %d %s %.9g %.9g %.9g %.9g' % (
                now, ' '.join('%.9g' % v for v in p['position']), p['size'], p['sv'], p['angle'], p['spv']))
    lines.append('node end %d' % gen.seed)
    return lines


def main():
    lines = []
    for name, seed, make, emit, steps in scenarios():
        gen = Generator(seed)
        e = make(gen)
        for now, dt in steps:
            made = emit(e, now, dt)
            if not made:
                continue
            for p in made:
                lines.append('%s %d %s %s %d %d %s' % (
                    name, now, ' '.join('%.9g' % v for v in p['position']),
                    ' '.join('%.9g' % v for v in p['velocity']), p['birth'], p['death'],
                    ' '.join(str(c) for c in p['color'])))
        lines.append('%s end %d' % (name, gen.seed))
    lines += node_steps(21)
    with open(sys.argv[1], 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
