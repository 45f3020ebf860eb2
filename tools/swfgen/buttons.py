"""DefineButton2: button records (state flags, depth, matrix, colour transform, and the
filter list and blend mode that SWF 8 records may carry) and condition actions."""
import struct

from .bits import BitWriter
from .records import CXForm, Matrix, write_filter_list
from .tags import BLEND_MODES, Definition, _assemble

DEFINE_BUTTON2 = 34

STATES = ("hit", "down", "over", "up")          # bit order after the two flags
# The first byte of conditions, most significant bit first; "over_down_to_idle" is the
# last bit of the second byte, after the 7-bit key code.
CONDITIONS = ("idle_to_over_down", "out_down_to_idle", "out_down_to_over_down",
              "over_down_to_out_down", "over_down_to_over_up", "over_up_to_over_down",
              "over_up_to_idle", "idle_to_over_up")
ALL_CONDITIONS = CONDITIONS + ("over_down_to_idle",)


class ButtonRecord:
    def __init__(self, character, depth, states=("up", "over", "down", "hit"), matrix=None,
                 cxform=None, filters=None, blend=None):
        self.character_id = character if isinstance(character, int) else character.id
        self.depth = depth
        self.states = frozenset(states)
        unknown = self.states - set(STATES)
        if unknown:
            raise ValueError("unknown button states %s" % sorted(unknown))
        self.matrix = matrix or Matrix()
        self.cxform = cxform or CXForm()
        self.filters = filters
        self.blend = BLEND_MODES.get(blend, blend)

    def write(self, w):
        w.ub(2, 0).ub(1, self.blend is not None).ub(1, self.filters is not None)
        for s in STATES:
            w.ub(1, s in self.states)
        w.u16(self.character_id).u16(self.depth)
        self.matrix.write(w)
        self.cxform.write(w)
        if self.filters is not None:
            write_filter_list(w, self.filters)
        if self.blend is not None:
            w.u8(self.blend)


class CondAction:
    """Actions run on the given state transitions (names from CONDITIONS) or key code."""

    def __init__(self, conditions, code, key=0):
        self.conditions = frozenset(conditions)
        unknown = self.conditions - set(ALL_CONDITIONS)
        if unknown:
            raise ValueError("unknown button conditions %s" % sorted(unknown))
        if not 0 <= key < 128:
            raise ValueError("key code out of range")
        self.key = key
        self.actions, self.listing = _assemble(code)

    def body(self):
        w = BitWriter()
        for c in CONDITIONS:
            w.ub(1, c in self.conditions)
        w.ub(7, self.key).ub(1, "over_down_to_idle" in self.conditions)
        return w.bytes() + self.actions


class DefineButton2(Definition):
    code = DEFINE_BUTTON2

    def __init__(self, records, actions=(), track_as_menu=False):
        if not records:
            raise ValueError("a button needs at least one record")
        self.records = list(records)
        self.actions = list(actions)
        self.track_as_menu = track_as_menu

    def body(self):
        w = BitWriter()
        for r in self.records:
            r.write(w)
        w.u8(0)
        records = w.bytes()
        conds = b""
        for i, c in enumerate(self.actions):
            body = c.body()
            size = 0 if i == len(self.actions) - 1 else 2 + len(body)
            if size > 0xFFFF:
                raise ValueError("button action too long")
            conds += struct.pack("<H", size) + body
        # The action offset counts from its own field to the first condition action.
        offset = 2 + len(records) if self.actions else 0
        if offset > 0xFFFF:
            raise ValueError("button records too long")
        return (struct.pack("<HB", self.id, 1 if self.track_as_menu else 0)
                + struct.pack("<H", offset) + records + conds)
