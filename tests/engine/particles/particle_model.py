"""Independent model of a particle system: the MINSTD generator, the box, sphere and cylinder
emission domains, size, motion, life, gravity, wind (no turbulence) and the deflector, all in
single precision with numpy, written from the rules the engine follows rather than from its code.

Writes the scenarios and their expected particles after every listed frame:
    /usr/bin/python3 particle_model.py OUT_FILE
File format, one record a line:
    random SEED N s1 .. sN         states of the generator after each step
    scenario NAME
    f NAME VALUE | i NAME VALUE | v NAME X Y Z
    world m0 .. m15                the emitter's world matrix
    gravity STRENGTH DECAY TYPE m0 .. m15
    wind STRENGTH DECAY TYPE m0 .. m15
    deflector BOUNCE VARIATION CHAOS FRICTION INHERIT WIDTH LENGTH m0 .. m15
    frame T COUNT                  then COUNT lines:
    p PX PY PZ VX VY VZ AGE LIFETIME SIZE
    end
"""
import math
import sys

import numpy as np

F = np.float32
D = np.float64
MODULUS = 2147483647


class MinStd:
    """Lehmer generator, multiplier 48271 modulo 2^31 - 1 (std::minstd_rand)."""

    def __init__(self, seed):
        self.state = seed

    def step(self):
        self.state = (self.state * 48271) % MODULUS
        return self.state

    def draw(self):
        return F(D(self.step()) / D(MODULUS))


def vec(x, y, z):
    return np.array([x, y, z], dtype=F)


def length_sq(v):
    return F(F(v[0] * v[0]) + F(v[1] * v[1])) + F(v[2] * v[2])


def dot(a, b):
    return F(F(a[0] * b[0]) + F(a[1] * b[1])) + F(a[2] * b[2])


def normalized(v):
    """Scaled by 1/sqrt in double precision, each component rounded back; zero stays zero."""
    l2 = D(length_sq(v))
    if l2 == 0.0:
        return v.copy()
    k = 1.0 / math.sqrt(l2)
    return np.array([F(D(v[0]) * k), F(D(v[1]) * k), F(D(v[2]) * k)], dtype=F)


def transform_point(m, v):
    return np.array([F(F(F(v[0] * m[0]) + F(v[1] * m[4])) + F(v[2] * m[8])) + m[12],
                     F(F(F(v[0] * m[1]) + F(v[1] * m[5])) + F(v[2] * m[9])) + m[13],
                     F(F(F(v[0] * m[2]) + F(v[1] * m[6])) + F(v[2] * m[10])) + m[14]], dtype=F)


def rotate(m, v):
    return np.array([F(F(v[0] * m[0]) + F(v[1] * m[4])) + F(v[2] * m[8]),
                     F(F(v[0] * m[1]) + F(v[1] * m[5])) + F(v[2] * m[9]),
                     F(F(v[0] * m[2]) + F(v[1] * m[6])) + F(v[2] * m[10])], dtype=F)


IDENTITY = np.array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], dtype=F)


class System:
    def __init__(self, params, world):
        self.p = dict(BirthRate=F(1), MaxParticles=1, TargetSize=F(1), SizeVariation=F(0),
                      SizeGrowthTime=F(0), SizeFadeTime=F(0), EmitterType=0, RadiusLength=F(2),
                      Width=F(2), Height=F(2), Direction=vec(0, 0, 0), DirectionVariation=F(0),
                      Speed=F(0), SpeedVariation=F(0), Life=F(0), LifeVariation=F(0))
        self.p.update(params)
        self.world = world
        self.forces = []  # (order, kind, data, matrix, previous)
        self.init()

    def init(self):
        self.random = MinStd(123456789)
        self.time = F(0)
        self.prev = F(0)
        self.remainder = F(0)
        self.particles = []

    # -- emission domains, placed by the world matrix ------------------------------------------
    def positions(self, count):
        kind = self.p["EmitterType"]
        m = self.world
        r = self.random
        out = []
        if kind == 0:
            dims = vec(self.p["Width"], self.p["Height"], self.p["RadiusLength"])
            lo, hi = dims * F(-0.5), dims * F(0.5)
            if m is not None:
                lo, hi = transform_point(m, lo), transform_point(m, hi)
            ext = hi - lo
            for _ in range(count):
                ux, uy, uz = r.draw(), r.draw(), r.draw()
                out.append(lo + vec(ux * ext[0], uy * ext[1], uz * ext[2]))
        elif kind == 1:
            radius = self.p["RadiusLength"]
            outer, inner = max(radius, F(0)), min(radius, F(0))
            center = vec(0, 0, 0) if m is None else vec(m[12], m[13], m[14])
            for _ in range(count):
                while True:
                    v = vec(r.draw() - F(0.5), r.draw() - F(0.5), r.draw() - F(0.5))
                    if not length_sq(v) > F(0.25):
                        break
                v = normalized(v)
                if outer == inner:
                    out.append(center + v * outer)
                else:
                    w = r.draw()
                    out.append(center + v * F(inner + F(w * F(outer - inner))))
        elif kind == 2:
            h, radius = self.p["Height"], self.p["RadiusLength"]
            apex, axis = vec(0, -h / F(2), 0), vec(0, h, 0)
            inv = F(1) / length_sq(axis)
            n = axis * F(np.sqrt(inv))
            basis = vec(0, 1, 0) if abs(n[0]) > F(0.999) else vec(1, 0, 0)
            u = normalized(basis - n * dot(basis, n))
            v = vec(F(u[1] * n[2]) - F(u[2] * n[1]), F(u[2] * n[0]) - F(u[0] * n[2]),
                    F(u[0] * n[1]) - F(u[1] * n[0]))
            if m is not None:
                apex, axis, u, v = transform_point(m, apex), rotate(m, axis), rotate(m, u), rotate(m, v)
            for _ in range(count):
                d, a, w = r.draw(), r.draw(), r.draw()
                theta = F(F(a + a) * F(3.1415927))
                rr = F(w * radius)
                out.append(apex + axis * d + u * F(rr * np.cos(theta)) + v * F(rr * np.sin(theta)))
        else:
            raise ValueError(kind)
        return out

    def velocity(self):
        r = self.random
        speed, sv = self.p["Speed"], F(self.p["Speed"] * self.p["SpeedVariation"])
        offset = F(F(sv * F(-0.5)) + F(sv * r.draw()))
        direction = self.p["Direction"]
        if all(abs(c) <= F(1e-6) for c in direction):
            d = vec(r.draw(), r.draw(), r.draw()) - F(0.5)
        else:
            d = direction.copy()
            variation = self.p["DirectionVariation"]
            if variation > 0:
                rng = F(variation * F(180))
                ang = [D(F(-rng / F(2)) + F(rng * r.draw())) * (math.pi / 180.0) for _ in range(3)]
                x, y, z = D(d[0]), D(d[1]), D(d[2])
                x, y = F(x * math.cos(ang[0]) - y * math.sin(ang[0])), F(x * math.sin(ang[0]) + y * math.cos(ang[0]))
                x, y = D(x), D(y)
                y, z = F(y * math.cos(ang[1]) - z * math.sin(ang[1])), F(y * math.sin(ang[1]) + z * math.cos(ang[1]))
                y, z = D(y), D(z)
                x, z = F(x * math.cos(ang[2]) - z * math.sin(ang[2])), F(x * math.sin(ang[2]) + z * math.cos(ang[2]))
                d = vec(x, y, z)
        return normalized(d) * F(speed + offset)

    # -- forces ---------------------------------------------------------------------------------
    @staticmethod
    def directed(m, strength, decay, kind, pos):
        t = vec(m[12], m[13], m[14])
        if kind == 0:
            d = normalized(vec(m[8], m[9], m[10]))
            dist = abs(dot(pos - t, d))
        else:
            d = t - pos
            dist = F(math.sqrt(D(length_sq(d))))
            if dist != 0:
                d = d / dist
        if decay > 0:
            return d, F(D(strength) * math.exp(-D(decay) * D(dist)))
        return d, strength

    def gravity(self, data, m, dt):
        strength, decay, kind = data
        for q in self.particles:
            d, g = self.directed(m, strength, decay, kind, q["pos"])
            q["vel"] = q["vel"] + d * F(dt * g)

    def wind(self, data, m, dt):
        strength, decay, kind = data
        for q in self.particles:
            d, g = self.directed(m, strength, decay, kind, q["pos"])
            q["pos"] = q["pos"] + (d * F(dt * g)) * dt

    def deflector(self, force, dt):
        bounce, variation, chaos, friction, inherit, width, length = force["data"]
        m, prev = force["m"], force["prev"]
        n = normalized(vec(m[8], m[9], m[10]))
        t = vec(m[12], m[13], m[14])
        xa, ya = vec(m[0], m[1], m[2]), vec(m[4], m[5], m[6])
        half_w = F(F(F(math.sqrt(D(length_sq(xa)))) * width) * F(0.5))
        half_l = F(F(F(math.sqrt(D(length_sq(ya)))) * length) * F(0.5))
        bv = F(bounce * variation)
        for q in self.particles:
            v, p = q["vel"], q["pos"]
            den = F(dt * dot(n, v))
            if den == 0:
                continue
            ht = F(dot(n, t - p) / den)
            if not (ht > 0 and ht <= 1):
                continue
            rel = p + v * F(ht * dt) - t
            a, b = F(dot(ya, rel) / half_l), F(dot(xa, rel) / half_w)
            if not (-1 <= a <= 1 and -1 <= b <= 1):
                continue
            jitter = F(0) if bv == 0 else F(bv * F(self.random.draw() - F(0.5)))
            vn0 = -dot(n, v)
            vt = v + n * vn0
            vn = F(vn0 * F(bounce + jitter))
            vt_len = F(math.sqrt(D(length_sq(vt))))
            if friction == 0:
                f = F(1)
            elif friction == 1:
                f = F(0)
            elif vn >= F(F(0.07) * vt_len):
                f = F(1 - friction)
            else:
                tau = D(F(F(1 - ht) * dt))
                sliding = F(math.exp(tau * math.log(D(F(1 - friction)))))
                if vn >= F(F(0.035) * vt_len):
                    s = F(F(vn / vt_len) / F(0.035)) - F(1)
                    f = F(F(s * F(1 - friction)) + F(F(1 - s) * sliding))
                else:
                    f = sliding
            v = vt * f + n * vn
            if chaos > 0:
                raise ValueError("chaos is not modelled")
            if inherit > 0:
                pa, pb = dot(ya, rel), dot(xa, rel)
                prev_hit = vec(prev[12], prev[13], prev[14]) + vec(prev[4], prev[5], prev[6]) * pa + \
                    vec(prev[0], prev[1], prev[2]) * pb
                v = v + ((t + rel) - prev_hit) * inherit
            q["vel"] = v
            q["pos"] = t + rel + n * F(0.3)
        force["prev"] = m

    # -- one frame ------------------------------------------------------------------------------
    def update(self, t):
        t = F(t)
        if F(t - self.time) < 0:
            self.init()
        self.prev, self.time = self.time, t
        dt = F(self.time - self.prev)
        x = F(self.remainder + F(dt * self.p["BirthRate"]))
        n = int(x)
        self.remainder = F(x - F(n))
        born = []
        if n >= 1:
            count = len(self.particles)
            wanted = count + n
            cap = max(self.p["MaxParticles"], 0)
            if cap != 0 and wanted > cap:
                wanted = cap
            born = [dict() for _ in range(max(wanted - count, 0))]
            self.particles = self.particles[:wanted] + born
        r = self.random
        tsize = self.p["TargetSize"]
        a = F(tsize * self.p["SizeVariation"])
        growth, fade = self.p["SizeGrowthTime"], self.p["SizeFadeTime"]
        for q in born:
            q["target"] = F(tsize + F(F(a * F(-0.5)) + F(a * r.draw())))
            q["size"] = F(0) if growth > 0 else q["target"]
        if born:
            for q, pos in zip(born, self.positions(len(born))):
                q["pos"] = pos
        for q in born:
            q["vel"] = self.velocity()
        life, lv = self.p["Life"], self.p["LifeVariation"]
        for q in born:
            q["age"] = F(0)
            q["life"] = F(life + F(F(lv * F(-0.5)) + F(lv * r.draw())))
        for q in self.particles:
            size = q["target"]
            if growth > 0 and q["age"] < growth:
                size = F(q["target"] * F(q["age"] / growth))
            left = F(q["life"] - q["age"])
            if fade > 0 and left < fade:
                size = F(q["target"] * F(left / fade))
            q["size"] = size
        for force in sorted(self.forces, key=lambda f: f["order"]):
            if force["kind"] == "gravity":
                self.gravity(force["data"], force["m"], dt)
            elif force["kind"] == "wind":
                self.wind(force["data"], force["m"], dt)
            else:
                self.deflector(force, dt)
        for q in self.particles:
            q["pos"] = q["pos"] + q["vel"] * dt
        alive = []
        for q in self.particles:
            q["age"] = F(q["age"] + dt)
            if not (q["life"] <= q["age"] or q["age"] < 0):
                alive.append(q)
        self.particles = alive


def translate(x, y, z, scale=1.0):
    m = IDENTITY.copy()
    m[0] = m[5] = m[10] = F(scale)
    m[12], m[13], m[14] = F(x), F(y), F(z)
    return m


def rotation_x(deg, x=0.0, y=0.0, z=0.0):
    """Turns local +Z toward -Y (rows of the engine's column-vector-free layout)."""
    c, s = F(math.cos(math.radians(deg))), F(math.sin(math.radians(deg)))
    m = IDENTITY.copy()
    m[5], m[6], m[9], m[10] = c, s, -s, c
    m[12], m[13], m[14] = F(x), F(y), F(z)
    return m


SCENARIOS = [
    ("BoxRandomDirections", dict(BirthRate=F(40), MaxParticles=60, EmitterType=0, Width=F(2), Height=F(1),
                                 RadiusLength=F(3), Speed=F(4), SpeedVariation=F(0.5), Life=F(1.5),
                                 LifeVariation=F(0.6), TargetSize=F(2), SizeVariation=F(0.25),
                                 SizeGrowthTime=F(0.3), SizeFadeTime=F(0.4)),
     translate(5, -2, 1), []),
    ("SphereUnderPointGravity", dict(BirthRate=F(25), MaxParticles=0, EmitterType=1, RadiusLength=F(1.5),
                                     Direction=vec(0, 2, 0), DirectionVariation=F(0.3), Speed=F(3),
                                     SpeedVariation=F(0.2), Life=F(2), LifeVariation=F(0.5)),
     translate(0, 1, 0), [("gravity", (F(-9.8), F(0), 0), translate(0, 0, 1, 2.0)),
                          ("gravity", (F(6), F(0.3), 1), translate(3, 4, 0))]),
    ("CylinderWindAndDeflector", dict(BirthRate=F(30), MaxParticles=80, EmitterType=2, Height=F(3),
                                      RadiusLength=F(0.5), Direction=vec(0, -1, 0), Speed=F(6), Life=F(3)),
     translate(0, 4, 0), [("deflector", (F(0.6), F(0.5), F(0), F(0.3), F(0), F(20), F(20)), rotation_x(-90)),
                          ("wind", (F(2), F(0), 0), translate(0, 0, 0)),
                          ("gravity", (F(-9.8), F(0), 0), rotation_x(-90))]),
]

TIMES = [0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.5]


def fmt(x):
    return repr(float(x))


def main(out):
    lines = []
    r = MinStd(123456789)
    states = [r.step() for _ in range(1000)]
    lines.append("random 123456789 %d %s" % (len(states), " ".join(str(s) for s in states)))
    for name, params, world, forces in SCENARIOS:
        lines.append("scenario " + name)
        for k, v in params.items():
            if isinstance(v, np.ndarray):
                lines.append("v %s %s" % (k, " ".join(fmt(c) for c in v)))
            elif isinstance(v, int):
                lines.append("i %s %d" % (k, v))
            else:
                lines.append("f %s %s" % (k, fmt(v)))
        lines.append("world " + " ".join(fmt(c) for c in world))
        system = System(params, world)
        for kind, data, m in forces:
            lines.append("%s %s %s" % (kind, " ".join(fmt(c) for c in data), " ".join(fmt(c) for c in m)))
            system.forces.append(dict(kind=kind, data=data, m=m, prev=m, order=1 if kind == "deflector" else 0))
        for t in TIMES:
            system.update(t)
            lines.append("frame %s %d" % (fmt(F(t)), len(system.particles)))
            for q in system.particles:
                vals = list(q["pos"]) + list(q["vel"]) + [q["age"], q["life"], q["size"]]
                lines.append("p " + " ".join(fmt(c) for c in vals))
        lines.append("end")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
