"""What the first level's screen shows and where a tap leads, for scripts that play the game with
real X input: the level camera as a model (a world point near the hero to its point on the
screen and back), the display's buttons that a tap on the ground must miss, and tap-to-move
walking by dead reckoning.

Points on the screen are points of the landscape movie (480 x 320); window_view tells where a
window shows each of them (screenshots are window_view's, knowing their view).

The camera rig follows the hero (its feet at the world's floor, height 0). Its camera sits at
(636.40, -636.40, 1050) from the hero, 900 units back along the ground's diagonal, and looks 45
degrees down toward -x +y, with a vertical field of view of 0.601482 radians over the phone's
upright frame (aspect 2/3) and the up vector (-1, -1, 0); the picture lies on its side in the
upright frame, so the landscape screen's right is the world's +x +y along the ground, its top
the way the camera looks (toward -x +y) and the world's vertical. So the screen shows the ground
some 650 units beyond the hero and some 170 before it, and some 430 to either side of it.
"""
import math

import window_view

CAMERA_OFFSET = (900.0 / math.sqrt(2.0), -900.0 / math.sqrt(2.0), 1050.0)
FOV_Y = 0.601482
ASPECT = 2.0 / 3.0

# The display's parts that take a tap (movie rectangles, a few pixels wider): the bars, the
# target panels, the music strip, pause, potion, interaction, attack, skill and spell buttons.
DISPLAY_PARTS = [(0, 0, 192, 54), (188, 0, 362, 42), (278, 34, 480, 77), (428, 0, 480, 42),
                 (432, 108, 480, 160), (404, 158, 464, 218), (388, 224, 476, 312), (318, 232, 386, 300),
                 (262, 256, 324, 318), (382, 194, 412, 224), (294, 212, 324, 242), (320, 296, 384, 306)]
ATTACK = (432, 268)
SKILL = (352, 266)
DIALOGUE_NEXT = (442, 288)


def _dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def _axes():
    """The landscape screen's right and up directions and the camera's forward one."""
    h = math.sqrt(0.5)
    forward = (-0.5, 0.5, -h)
    return (h, h, 0.0), (-0.5, 0.5, h), forward


AXES = _axes()
# The tangents of the half fields of view across the landscape screen (its 480 points, the
# upright frame's height) and up it (its 320 points, the upright frame's width).
TAN_ACROSS = math.tan(FOV_Y / 2)
TAN_UP = math.tan(FOV_Y / 2) * ASPECT


def screen_point(offset):
    """The movie point of a world offset (dx, dy, height) from the hero's feet."""
    right, up, forward = AXES
    p = tuple(offset[i] - CAMERA_OFFSET[i] for i in range(3))
    depth = _dot(p, forward)
    sx = _dot(p, right) / depth / TAN_ACROSS
    sy = _dot(p, up) / depth / TAN_UP
    return (sx + 1) / 2 * 480, (1 - sy) / 2 * 320


def ray(x, y):
    """The world direction seen through the movie point (x, y), from the camera."""
    right, up, forward = AXES
    sx = (x / 480 * 2 - 1) * TAN_ACROSS
    sy = (1 - y / 320 * 2) * TAN_UP
    return tuple(forward[i] + sx * right[i] + sy * up[i] for i in range(3))


def ground_offset(x, y, height=0.0):
    """The world offset (dx, dy) from the hero of the point at the height seen at movie (x, y)."""
    d = ray(x, y)
    t = (height - CAMERA_OFFSET[2]) / d[2]
    return CAMERA_OFFSET[0] + t * d[0], CAMERA_OFFSET[1] + t * d[1]


def free(x, y):
    """Whether a tap at the movie point reaches the level (no part of the display takes it)."""
    if not (6 <= x <= 474 and 6 <= y <= 314):
        return False
    return not any(a <= x <= c and b <= y <= d for a, b, c, d in DISPLAY_PARTS)


# The free points of the screen with the ground offset each shows, a point every 6 pixels.
TAP_GRID = [(x, y, ground_offset(x, y)) for x in range(6, 476, 6) for y in range(6, 316, 6) if free(x, y)]


def tap_toward(position, goal, reach=None):
    """The free movie point whose ground lies nearest the goal seen from the position, and that
    ground point: (x, y, (wx, wy)). A reach bounds how far one tap walks."""
    best = None
    for x, y, (dx, dy) in TAP_GRID:
        if reach is not None and math.hypot(dx, dy) > reach:
            continue
        at = (position[0] + dx, position[1] + dy)
        error = math.hypot(goal[0] - at[0], goal[1] - at[1])
        if best is None or error < best[0]:
            best = (error, x, y, at)
    return best[1:]


def pixel(shot, x, y):
    """The colour at the movie point of a window_view screenshot."""
    return window_view.pixel(shot, x, y)


def points(shot, test, step=3):
    """The free movie points of the screenshot whose colour passes the test."""
    found = []
    for y in range(6, 314, step):
        for x in range(6, 474, step):
            if free(x, y) and test(pixel(shot, x, y)):
                found.append((x, y))
    return found


def centre(found):
    return (sum(p[0] for p in found) / len(found), sum(p[1] for p in found) / len(found)) if found else None


def hero_colour(p):
    """The rogue's box: a green of about equal red and blue."""
    return abs(p[0] - p[2]) <= 8 and p[1] - p[0] >= 15


def giver_colour(p):
    """The quest giver's tan (its box, lit; the chest's brown passes too)."""
    return p[0] > p[1] + 8 and p[1] > p[2] + 4 and p[0] - p[2] > 30


def grunt_colour(p):
    """A grunt's olive (its box, lit or in shade)."""
    return p[0] >= p[1] - 12 and p[1] - p[2] > 30 and abs(p[0] - p[1]) < 30 and p[0] > 55


def chest_colour(p):
    """The chest's brown wood (the props' texture)."""
    return p[0] > p[1] + 8 and p[1] > p[2] + 4 and p[0] - p[2] > 30


def drop_colour(p):
    """A dropped bag of gold (bright yellow) or a sword (light grey)."""
    gold = p[0] > 205 and p[1] > 150 and p[2] < 140
    sword = min(p) > 160 and max(p) - min(p) < 24
    return gold or sword


def dialogue_box(shot):
    """The dialogue box's next arrow: a teal button at movie (420..464, 272..304) with a light
    arrow in it."""
    teal = sum(1 for x in range(422, 462) for y in range(274, 302)
               if all(abs(a - b) <= 30 for a, b in zip(pixel(shot, x, y), (36, 92, 108))))
    light = sum(1 for x in range(434, 452) for y in range(280, 296) if min(pixel(shot, x, y)) > 200)
    return teal > 300 and light > 20


def _sample_rays(step=4):
    import numpy
    spots = [(x, y) for y in range(6, 314, step) for x in range(6, 474, step) if free(x, y)]
    return numpy.array(spots), numpy.array([ray(x, y) for x, y in spots])


_SAMPLES = None


def colour_mask(shot, test):
    """Per sample point of the free screen, whether its colour passes the test."""
    import numpy
    global _SAMPLES
    if _SAMPLES is None:
        _SAMPLES = _sample_rays()
    spots = _SAMPLES[0]
    return numpy.array([bool(test(pixel(shot, int(x), int(y)))) for x, y in spots])


def box_mask(offset, size):
    """Per sample point, whether it sees the box of half sizes (hx, hy) and height h standing at
    the world offset from the hero (a slab test of each point's ray)."""
    import numpy
    global _SAMPLES
    if _SAMPLES is None:
        _SAMPLES = _sample_rays()
    directions = _SAMPLES[1]
    origin = numpy.array(CAMERA_OFFSET)
    hx, hy, h = size
    low = numpy.array([offset[0] - hx, offset[1] - hy, 0.0]) - origin
    high = numpy.array([offset[0] + hx, offset[1] + hy, h]) - origin
    with numpy.errstate(divide="ignore", invalid="ignore"):
        t1, t2 = low / directions, high / directions
    near = numpy.nanmax(numpy.minimum(t1, t2), axis=1)
    far = numpy.nanmin(numpy.maximum(t1, t2), axis=1)
    return (far >= near) & (near > 0)


def find_box(shot, test, size, guess, span=150):
    """The world offset from the hero of a box of the size whose colour passes the test, found
    near the guessed offset by matching its outline on the screen; None when fewer than 30
    sample points show the colour."""
    import numpy
    seen = colour_mask(shot, test)
    if int(seen.sum()) < 30:
        return None

    def score(offset):
        return int(numpy.sum(box_mask(offset, size) == seen))

    best = max((score((guess[0] + dx, guess[1] + dy)), (guess[0] + dx, guess[1] + dy))
               for dx in range(-span, span + 1, 15) for dy in range(-span, span + 1, 15))[1]
    return max((score((best[0] + dx, best[1] + dy)), (best[0] + dx, best[1] + dy))
               for dx in range(-15, 16, 5) for dy in range(-15, 16, 5))[1]


def tap_at_ground(offset):
    """The free movie point whose ground lies nearest the world offset from the hero, and the
    distance between them."""
    best = min((math.hypot(dx - offset[0], dy - offset[1]), x, y) for x, y, (dx, dy) in TAP_GRID)
    return best[1], best[2], best[0]


def changed(a, b, step=4):
    """Sample points of the level's free screen that differ between two screenshots."""
    n = 0
    for y in range(6, 314, step):
        for x in range(6, 474, step):
            if free(x, y) and any(abs(p - q) > 8 for p, q in zip(pixel(a, x, y), pixel(b, x, y))):
                n += 1
    return n


class Walker:
    """Walks the hero by taps on the ground and keeps where it stands by dead reckoning: a tap
    sends the hero to the ground point under it, which it reaches to within some 30 units
    (where it stops, a little short of the point).

    tap(x, y) taps a movie point; shot() takes a screenshot (or None); between(shot) is called
    while waiting, with each screenshot (to read dialogues that open on the way)."""

    STOP_SHORT = 12.0

    def __init__(self, tap, shot, position, between=None):
        self.tap, self.shot, self.position = tap, shot, position
        self.between = between or (lambda s: None)

    def _settle(self, before, seconds=8.0):
        """Waits until the view stops scrolling; answers whether it scrolled at all."""
        import time
        end = time.monotonic() + seconds
        previous, moved, still = before, False, 0
        while time.monotonic() < end:
            time.sleep(0.3)
            now = self.shot()
            if now is None:
                continue
            self.between(now)
            difference = changed(previous, now)
            previous = now
            if difference > 600:
                moved, still = True, 0
            else:
                still += 1
                if still >= 2 and (moved or time.monotonic() > end - seconds + 1.5):
                    return moved
        return moved

    def step(self, x, y, at):
        """One tap at the movie point whose ground is at; answers whether the hero went."""
        before = self.shot()
        self.tap(x, y)
        if not self._settle(before):
            return False
        d = (at[0] - self.position[0], at[1] - self.position[1])
        length = math.hypot(*d)
        short = min(self.STOP_SHORT, length) / length if length > 0 else 0
        self.position = (at[0] - d[0] * short, at[1] - d[1] * short)
        return True

    def to(self, goal, tolerance=40.0, taps=16, reach=None):
        """Taps toward the goal until the hero stands within the tolerance; a tap the hero does
        not answer (a fight, a refused tile) is tried again, then a shorter one."""
        refused = 0
        for _ in range(taps):
            if math.hypot(goal[0] - self.position[0], goal[1] - self.position[1]) < tolerance:
                return True
            limit = reach if not refused else max(60.0, (reach or 500.0) / (2 * refused))
            x, y, at = tap_toward(self.position, goal, limit)
            if self.step(x, y, at):
                refused = 0
            else:
                refused += 1
        return math.hypot(goal[0] - self.position[0], goal[1] - self.position[1]) < tolerance


# The level's fixed boxes, for finding where the hero stands: (centre x, centre y, half x,
# half y, height, look) with the looks 2 stone (the inner wall's blocks and the closed gate)
# and 3 the browns of the quest giver and the props (chest, brazier).
STONE, BROWN = 2, 3
INNER_WALL = [(1100.0, y, 100.0, 100.0, 250.0, STONE) for y in (1500.0, 900.0, 700.0)]
GATE = (1100.0, 1200.0, 20.0, 190.0, 250.0, STONE)
LANDMARKS = [(300.0, 800.0, 28.0, 22.0, 165.0, BROWN), (700.0, 1500.0, 40.0, 28.0, 52.0, BROWN),
             (900.0, 900.0, 40.0, 40.0, 60.0, BROWN)]
GROUND = 2000.0


def looks(shot):
    """Per sample point of the free screen, what it shows: 0 nothing (outside the ground), 1
    ground, 2 stone, 3 brown, -1 anything else (characters, drops, effects)."""
    import numpy
    global _SAMPLES
    if _SAMPLES is None:
        _SAMPLES = _sample_rays()
    spots = _SAMPLES[0]
    p = numpy.array([pixel(shot, int(x), int(y)) for x, y in spots], dtype=int)
    r, g, b = p[:, 0], p[:, 1], p[:, 2]
    seen = numpy.full(len(p), -1)
    seen[(g >= r + 4) & (g >= b + 4) & (g < 140)] = 1
    seen[(abs(r - g) <= 6) & (r - b >= 8) & (r - b <= 30) & (r > 70)] = STONE
    seen[(r > g + 8) & (g > b + 4) & (r - b > 30)] = BROWN
    seen[p.max(axis=1) < 14] = 0
    return seen


def predicted_looks(position, boxes):
    """What each sample point would show with the hero at the position: the nearest of the
    boxes its ray meets, else the ground or nothing beyond the ground's edge."""
    import numpy
    global _SAMPLES
    if _SAMPLES is None:
        _SAMPLES = _sample_rays()
    directions = _SAMPLES[1]
    origin = numpy.array([position[0] + CAMERA_OFFSET[0], position[1] + CAMERA_OFFSET[1], CAMERA_OFFSET[2]])
    t = -origin[2] / directions[:, 2]
    gx = origin[0] + t * directions[:, 0]
    gy = origin[1] + t * directions[:, 1]
    seen = numpy.where((gx < 0) | (gy < 0) | (gx > GROUND) | (gy > GROUND), 0, 1)
    nearest = t.copy()
    with numpy.errstate(divide="ignore", invalid="ignore"):
        for cx, cy, hx, hy, h, look in boxes:
            low = numpy.array([cx - hx, cy - hy, 0.0]) - origin
            high = numpy.array([cx + hx, cy + hy, h]) - origin
            t1, t2 = low / directions, high / directions
            near = numpy.nanmax(numpy.minimum(t1, t2), axis=1)
            far = numpy.nanmin(numpy.maximum(t1, t2), axis=1)
            hit = (far >= near) & (near > 0) & (near < nearest)
            seen = numpy.where(hit, look, seen)
            nearest = numpy.where(hit, near, nearest)
    return seen


def locate(shot, guess, gate_closed=True, span=400):
    """Where the hero stands, found by matching the ground's edge, the inner wall, the giver
    and the props on the screen against the camera model's view from positions about the
    guess. The guess itself when nothing on the screen tells the places apart."""
    import numpy
    seen = looks(shot)
    known = seen >= 0
    boxes = INNER_WALL + LANDMARKS + ([GATE] if gate_closed else [])

    def score(position):
        return int(numpy.sum((predicted_looks(position, boxes) == seen) & known))

    def nearest_best(centre, reach, step):
        """Of the best-matching places about the centre, the one nearest the guess: where the
        screen tells the places apart along one direction only, the other keeps the guess."""
        scored = [(score((centre[0] + dx, centre[1] + dy)), (centre[0] + dx, centre[1] + dy))
                  for dx in range(-reach, reach + 1, step) for dy in range(-reach, reach + 1, step)]
        top = max(s for s, _ in scored)
        return min((math.hypot(p[0] - guess[0], p[1] - guess[1]), p) for s, p in scored if s >= top - 3)[1]

    coarse = nearest_best(guess, span, 50)
    return nearest_best(nearest_best(coarse, 50, 10), 10, 5)
