"""Writer and reader of ".bdae" files: "BRES" relocatable containers holding a Collada document
as fixed-size little-endian records. Written from the record layout alone, independently of the
engine's reader, so tests can compare the engine against it.

Container: 32-byte header ("BRES", flags u16 at 6, table position i32 at 8 = 32, entry count u32
at 16, table offset u32 at 20 = 32, root pointer at 28), then the relocation table (one u32 file
offset per pointer field; entry 0 is the table-offset field 20, entry 1 the root field 28), then
the records. Pointer fields hold file offsets, 0 for null. Vectors are (count i32, pointer).

Building a scene (every argument has a default; ids are plain texts, URLs are "#" + id):

    import bdae
    s = bdae.Scene()                                  # version "0,0,0,324", up axis 1
    img = s.image("tex", "tex.png")                   # -> index; s.image_list("anim", [(0, "a.png"), ...])
    eff = s.effect("eff", diffuse=(255, 0, 0, 255))   # or diffuse=bdae.Texture(surface=0, offset_u=..)
                                                      # ambient/specular/emission/reflective/transparent,
                                                      # shininess, transparency, surfaces=[0], images=[img]
    mat = s.material("mat", effect=eff, image=img)    # -> index (image/reflection_image None = -1)
    geo = s.geometry("geo", bdae.Mesh(positions=[(x, y, z), ...], buffers=[bdae.MeshBuffer(indices=[...])]))
    s.camera("cam", fov=60, aspect=1.5, target="#n1"); s.light("lamp", kind=1, color=(255, 255, 255, 255),
             intensity=1.0, params=[1, 0, 0])
    s.skin("skin", source="#geo", joints=["j1"], ...); s.morph("morph", source="#geo", targets=[geo], weights=[.5])
    s.emitter("em", ...); s.force("f", kind=1, params=[1, 2, 7, 3, 4, 5])
    root = bdae.Node("n1", name="Node 1", position=(1, 2, 3), rotation=(0, 0, 0, 1), scale=(1, 1, 1),
                     instances=[bdae.InstanceGeometry("#geo", materials=[mat])], children=[...])
    s.visual_scene("vs", [root], name="Scene")        # the first one is instanced by the scene record
    s.animation("a1", target="n1", type=bdae.POSITION, times=[0, 100], values=[(0, 0, 0), (1, 1, 1)])
    s.clip("walk", 0, 1000); s.events([(100, ["hit"]), (500, ["step", "sound"])])
    data = s.to_bytes()

Layout choices where the record tables leave room: a mesh record (SMesh) is 44 bytes, its box (six
floats) at 20; separate-stream sources store the component type in their first word; instance
records are 8 bytes (camera, light, force, visual scene), 24 (geometry, controller), 32 (emitter).
Low-level: Heap (alloc/put/ptr/string/vector) and container() write raw containers for tests.

AnimationLibrary is a Scene without visual scene, for animation files. Key values are given per
channel type (see KEY_FORMATS); raw=bytes writes the output source as given. Several channels of
one record (texture transforms) are given with channels=[(type, target, sub_index, times, values,
interpolation)].

Reading (independent of the engine): read(data) -> dict with "version", "up_axis", "nodes" (tree
of id/name/sid/position/rotation/scale/visibility/billboard/instances/children), "animations"
(id, channels, samplers with times and decoded keys), "clips", "events", "images", "materials".

Command line:
    /usr/bin/python3 tools/bdae/bdae.py dump FILE.bdae      # the reading above as JSON
"""
import json
import struct
import sys

VERSION = "0,0,0,324"

# Channel types.
POSITION, POSITION_X, POSITION_Y, POSITION_Z = 1, 2, 3, 4
ROTATION, ROTATION_ANGLE = 5, 9
SCALE, SCALE_X, SCALE_Y, SCALE_Z = 10, 11, 12, 13
MORPH_WEIGHT, IMAGE_LIST, LIGHT_COLOR, VISIBILITY = 14, 15, 16, 20
DIFFUSE, DIFFUSE_R, DIFFUSE_G, DIFFUSE_B, DIFFUSE_A = 21, 22, 23, 24, 25
TRANSPARENCY = 26
AMBIENT, SPECULAR, EMISSIVE = 47, 52, 57
TEXTURE_TRANSFORM = 257  # 257 offset u, 258 offset v, 259 rotation, 260 scale u, 261 scale v

# Instance kinds of node and scene lists.
INST_CAMERA, INST_CONTROLLER, INST_GEOMETRY, INST_LIGHT = 1, 2, 3, 4
INST_VISUAL_SCENE, INST_EMITTER, INST_FORCE, INST_MODULAR_SKIN = 6, 9, 10, 11


def key_format(channel_type):
    """struct format of one key in the output source of a channel type."""
    t = channel_type
    if t in (1, 10) or t in (33, 39):
        return "<3f"
    if t in (2, 3, 4, 11, 12, 13, 9, 14, 20, 26) or 28 <= t <= 46 or 257 <= t <= 261:
        return "<f"
    if t == 5:
        return "<4f"
    if t == 16:
        return "<3B"
    if t == 15:
        return "<I"
    if t in (21, 47, 52, 57):
        return "<4B"
    if 22 <= t <= 25 or 48 <= t <= 51 or 53 <= t <= 56 or 58 <= t <= 61:
        return "<B"
    return None


KEY_FORMATS = {t: key_format(t) for t in list(range(0, 62)) + list(range(257, 262))}


def _flatten(v):
    return list(v) if isinstance(v, (tuple, list)) else [v]


# ---------------------------------------------------------------------------------------------
# Low-level container writer


class Heap:
    """Record area with pointer fields; offsets are body offsets until to_bytes() places them."""

    def __init__(self):
        self.body = bytearray()
        self.pointers = {}  # body offset of field -> body offset of target
        self.strings = {}

    def alloc(self, size, align=4):
        while len(self.body) % align:
            self.body.append(0)
        off = len(self.body)
        self.body.extend(b"\0" * size)
        return off

    def put(self, off, fmt, *values):
        struct.pack_into("<" + fmt.lstrip("<"), self.body, off, *values)

    def ptr(self, field, target):
        if target is not None:
            self.pointers[field] = target

    def blob(self, data, align=4):
        if not data:
            return None
        off = self.alloc(len(data), align)
        self.body[off:off + len(data)] = data
        return off

    def string(self, text):
        """Offset of a NUL-terminated text (shared by equal texts); None for None."""
        if text is None:
            return None
        if text not in self.strings:
            raw = text.encode("utf-8") + b"\0"
            self.strings[text] = self.blob(raw, 1)
        return self.strings[text]

    def put_string(self, field, text):
        self.ptr(field, self.string(text))

    def vector(self, field, count, stride, align=4):
        """Writes a vector head at field and returns the body offset of its elements."""
        self.put(field, "i", count)
        if count == 0:
            return None
        arr = self.alloc(count * stride, align)
        self.ptr(field + 4, arr)
        return arr

    def array(self, fmt, values):
        """Offset of a packed array of values (fmt per element)."""
        data = b"".join(struct.pack("<" + fmt, *_flatten(v)) for v in values)
        return self.blob(data)

    def to_bytes(self, root, flags=0, extra_entries=()):
        fields = sorted(self.pointers)
        count = 2 + len(fields) + len(extra_entries)
        start = 32 + 4 * count
        out = bytearray(start) + self.body
        struct.pack_into("<4sHHiIIIII", out, 0, b"BRES", 0, flags, 32, 0, count, 32, 0, start + root)
        table = [20, 28] + [start + f for f in fields] + list(extra_entries)
        struct.pack_into("<%dI" % count, out, 32, *table)
        for f in fields:
            struct.pack_into("<I", out, start + f, start + self.pointers[f])
        return bytes(out)


def container(records, pointers, root, flags=0):
    """A raw container: records (bytes, offsets relative to the record area), pointer fields
    {field: target} relative to the record area, root offset. For container tests."""
    h = Heap()
    h.body = bytearray(records)
    h.pointers = dict(pointers)
    return h.to_bytes(root, flags)


# ---------------------------------------------------------------------------------------------
# Scene description


class Texture:
    def __init__(self, surface=0, offset_u=0.0, offset_v=0.0, rotation=0.0, scale_u=1.0, scale_v=1.0):
        self.surface, self.values = surface, (offset_u, offset_v, rotation, scale_u, scale_v)


class MeshBuffer:
    """indices: 16-bit vertex indices; primitive 0..4; streams: indices into the mesh streams
    (position, normal, texcoord0, texcoord1, colour; -1 none). first/last default to the range
    of the indices, box to the positions they use. misaligned=True stores the indices at an odd
    offset, as a damaged file would."""

    def __init__(self, indices, primitive=0, streams=(0, -1, -1, -1, -1), first=None, last=None, box=None,
                 misaligned=False):
        self.indices, self.primitive, self.streams = list(indices), primitive, tuple(streams)
        self.first, self.last, self.box = first, last, box
        self.misaligned = misaligned


class Mesh:
    """Separate streams (positions and optional normals, uvs, uvs2, colours as float/byte lists),
    or interleaved=True: one vertex block of float position, normal and uv per vertex (stride 32)."""

    def __init__(self, positions, buffers=None, normals=None, uvs=None, uvs2=None, colors=None,
                 interleaved=False, position_quant=None, uv_quant=None):
        self.positions = [tuple(p) for p in positions]
        self.normals, self.uvs, self.uvs2, self.colors = normals, uvs, uvs2, colors
        self.interleaved = interleaved
        # Interleaved only: ((scale xyz), (offset xyz)) stores positions as signed 16-bit values
        # q with p = q * scale + offset (stride 28: position, 2 bytes padding, normal, uv).
        self.position_quant = position_quant
        # With position_quant: ((scale u, v), (offset u, v)) stores the first texture-coordinate
        # set as signed 16-bit values (2 bytes padding after them).
        self.uv_quant = uv_quant
        if buffers is None:
            buffers = [MeshBuffer(range(len(self.positions)))]
        self.buffers = buffers


class Instance:
    def __init__(self, kind, url, external=None, materials=(), layer=0, forces=()):
        self.kind, self.url, self.external = kind, url, external
        self.materials, self.layer, self.forces = list(materials), layer, list(forces)


def InstanceGeometry(url, materials=(), external=None, layer=0):
    """materials: per buffer a material index, or (external file, "#material id")."""
    return Instance(INST_GEOMETRY, url, external, materials, layer)


def InstanceController(url, materials=(), layer=0):
    return Instance(INST_CONTROLLER, url, None, materials, layer)


def InstanceCamera(url):
    return Instance(INST_CAMERA, url)


def InstanceLight(url):
    return Instance(INST_LIGHT, url)


def InstanceForce(url):
    return Instance(INST_FORCE, url)


def InstanceEmitter(url, materials=(), layer=0, forces=()):
    return Instance(INST_EMITTER, url, None, materials, layer, forces)


class InstanceModularSkin:
    """categories: list of (start url, [modules]) or (name, start url, [modules]); a module is a
    controller url or (url, [material index per buffer]); extra: second count."""

    def __init__(self, categories, extra=0, layer=0):
        self.kind, self.categories, self.extra, self.layer = INST_MODULAR_SKIN, categories, extra, layer


class Node:
    def __init__(self, id, name=None, sid=None, position=(0, 0, 0), rotation=(0, 0, 0, 1), scale=(1, 1, 1),
                 visibility=1.0, instances=(), children=(), user=None, billboard=0):
        self.id, self.name, self.sid = id, name if name is not None else id, sid
        self.position, self.rotation, self.scale = position, rotation, scale
        self.visibility, self.instances, self.children = visibility, list(instances), list(children)
        self.user, self.billboard = user, billboard


class Scene:
    def __init__(self, version=VERSION, up_axis=1, animator_flag=0):
        self.version, self.up_axis, self.animator_flag = version, up_axis, animator_flag
        self.animations, self.clips, self.event_keys = [], [], None
        self.cameras, self.lights, self.images, self.effects, self.materials = [], [], [], [], []
        self.geometries, self.controllers, self.emitters, self.forces = [], [], [], []
        self.visual_scenes, self.scene_entries = [], None

    # -- libraries (each returns the record's index) --
    def image(self, id, file_name):
        self.images.append(("single", id, file_name))
        return len(self.images) - 1

    def image_list(self, id, keys, interpolation=0, file_name=None):
        """keys: [(time ms, file name), ...]."""
        self.images.append(("list", id, file_name, list(keys), interpolation))
        return len(self.images) - 1

    def effect(self, id, ambient=(0, 0, 0, 255), diffuse=(255, 255, 255, 255), specular=(0, 0, 0, 255),
               emission=(0, 0, 0, 255), shininess=0.0, reflective=(0, 0, 0, 255), reflectivity=0.0,
               transparent=(0, 0, 0, 255), transparency=1.0, double_sided=0, surfaces=(), images=()):
        self.effects.append(dict(id=id, slots=[ambient, diffuse, specular, emission, reflective, transparent],
                                 shininess=shininess, reflectivity=reflectivity, transparency=transparency,
                                 double_sided=double_sided, surfaces=list(surfaces), images=list(images)))
        return len(self.effects) - 1

    def material(self, id, effect=0, additive=0, color=(255, 255, 255, 255), image=None, reflection_image=None,
                 reflection=0.0, transparent=0, backface=1, frontface=0):
        self.materials.append(dict(id=id, effect=effect, additive=additive, color=color,
                                   image=-1 if image is None else image,
                                   reflection_image=-1 if reflection_image is None else reflection_image,
                                   reflection=reflection, transparent=transparent, backface=backface,
                                   frontface=frontface))
        return len(self.materials) - 1

    def geometry(self, id, mesh, deformed=0):
        self.geometries.append((id, mesh, deformed))
        return len(self.geometries) - 1

    def camera(self, id, fov=45.0, aspect=1.0, orthographic=0, target=""):
        self.cameras.append((id, orthographic, fov, aspect, target))
        return len(self.cameras) - 1

    def light(self, id, kind=0, color=(255, 255, 255, 255), intensity=1.0, params=None):
        if params is None:
            params = {1: [0.0] * 3, 2: [0.0] * 5}.get(kind, [])
        self.lights.append((id, kind, color, intensity, params))
        return len(self.lights) - 1

    def skin(self, id, source, joints=(), bind_shape=None, inverse_binds=None, weights=(1.0,), counts=(),
             influences=(), joint_boxes=None):
        """influences: (weight index, joint index) pairs in vertex order; counts: per vertex."""
        self.controllers.append(("skin", id, dict(source=source, joints=list(joints), bind_shape=bind_shape,
                                                  inverse_binds=inverse_binds, weights=list(weights),
                                                  counts=list(counts), influences=list(influences),
                                                  joint_boxes=joint_boxes)))
        return len(self.controllers) - 1

    def morph(self, id, source, targets=(), weights=(), method=0):
        """method 0: the base weighs one minus the target weights; any other value: relative."""
        self.controllers.append(("morph", id, dict(source=source, targets=list(targets), weights=list(weights),
                                                   method=method)))
        return len(self.controllers) - 1

    def controller(self, id, kind):
        """A controller of another kind (nothing attached)."""
        self.controllers.append(("other", id, kind))
        return len(self.controllers) - 1

    def emitter(self, id, type=1, shape=(1.0,), max_particles=10, floats=None, direction_kind=0, direction=(),
                anim=None):
        """floats: dict of the f32 parameters by offset name (BirthRate ... SpeedVariation)."""
        self.emitters.append(dict(id=id, type=type, shape=list(shape), max_particles=max_particles,
                                  floats=floats or {}, direction_kind=direction_kind, direction=list(direction),
                                  anim=anim or {}))
        return len(self.emitters) - 1

    def force(self, id, kind=0, params=None):
        if params is None:
            params = [0.0] * {0: 3, 1: 6, 2: 7}.get(kind, 0)
        self.forces.append((id, kind, list(params)))
        return len(self.forces) - 1

    def visual_scene(self, id, nodes, name=None):
        self.visual_scenes.append((id, name if name is not None else id, list(nodes)))
        return len(self.visual_scenes) - 1

    def scene(self, entries):
        """The scene record: [(kind, url), ...]; default: the first visual scene."""
        self.scene_entries = list(entries)

    def animation(self, id, target=None, type=POSITION, times=(), values=(), interpolation=1, sub_index=255,
                  raw=None, default=None, channels=None):
        """One animation record. default: raw bytes of the default value (or None).
        channels: [(type, target, sub_index, times, values, interpolation), ...] for records with a
        sampler per channel (texture transforms)."""
        if channels is None:
            channels = [(type, target, sub_index, times, values, interpolation)]
        self.animations.append(dict(id=id, channels=channels, raw=raw, default=default))
        return len(self.animations) - 1

    def clip(self, name, start, end):
        self.clips.append((name, start, end))

    def events(self, keys):
        """keys: [(time ms, [event names]), ...] ascending."""
        self.event_keys = list(keys)

    # -- layout --
    def to_bytes(self, flags=0):
        h = Heap()
        root = h.alloc(124)
        h.put_string(root + 0, self.version)
        h.put(root + 4, "III", self.up_axis, 0, self.animator_flag)
        self._animations(h, root + 16)
        if self.event_keys is not None:
            self._events(h, root + 24)
        arr = h.vector(root + 28, len(self.clips), 12)
        for i, (name, start, end) in enumerate(self.clips):
            h.put_string(arr + 12 * i, name)
            h.put(arr + 12 * i + 4, "ii", start, end)
        self._cameras(h, root + 36)
        self._lights(h, root + 44)
        self._images(h, root + 52)
        self._effects(h, root + 60)
        self._materials(h, root + 68)
        self._geometries(h, root + 76)
        self._controllers(h, root + 84)
        self._emitters(h, root + 92)
        self._forces(h, root + 100)
        self._visual_scenes(h, root + 108)
        entries = self.scene_entries
        if entries is None:
            entries = [(INST_VISUAL_SCENE, "#" + self.visual_scenes[0][0])] if self.visual_scenes else []
        arr = h.vector(root + 116, len(entries), 8)
        for i, (kind, url) in enumerate(entries):
            inst = h.alloc(8)
            h.put_string(inst + 4, url)
            h.put(arr + 8 * i, "I", kind)
            h.ptr(arr + 8 * i + 4, inst)
        return h.to_bytes(root, flags)

    def _animation_record(self, h, rec, a):
        h.put_string(rec, a["id"])
        chans = a["channels"]
        srcs = h.vector(rec + 4, 2 * len(chans), 12)
        smps = h.vector(rec + 12, len(chans), 20)
        chs = h.vector(rec + 20, len(chans), 16)
        for i, (ctype, target, sub, times, values, interp) in enumerate(chans):
            fmt = key_format(ctype) or "<f"
            s_in, s_out = srcs + 24 * i, srcs + 24 * i + 12
            h.put(s_in + 4, "i", len(times))
            h.ptr(s_in + 8, h.array("i", times))
            if a["raw"] is not None and i == 0:
                raw = a["raw"]
            else:
                raw = b"".join(struct.pack(fmt, *_flatten(v)) for v in values)
            h.put(s_out + 4, "i", len(values) if a["raw"] is None else len(times))
            h.ptr(s_out + 8, h.blob(raw))
            h.put(smps + 20 * i, "iiiii", interp, 2 * i, 2 * i + 1, -1, -1)
            h.put_string(chs + 16 * i + 4, target)
            h.put(chs + 16 * i + 8, "IB", ctype, sub)
        if a["default"] is not None:
            h.ptr(rec + 32, h.blob(a["default"]))

    def _animations(self, h, field):
        arr = h.vector(field, len(self.animations), 36)
        for i, a in enumerate(self.animations):
            self._animation_record(h, arr + 36 * i, a)

    def _events(self, h, field):
        rec = h.alloc(20)
        h.ptr(field, rec)
        keys = self.event_keys
        h.put(rec + 4, "i", len(keys))
        h.ptr(rec + 8, h.array("i", [t for t, _ in keys]))
        if keys:
            lists = h.alloc(8 * len(keys))
            h.ptr(rec + 16, lists)
            for i, (_, names) in enumerate(keys):
                arr = h.vector(lists + 8 * i, len(names), 4)
                for j, n in enumerate(names):
                    h.put_string(arr + 4 * j, n)

    def _cameras(self, h, field):
        arr = h.vector(field, len(self.cameras), 28)
        for i, (id, ortho, fov, aspect, target) in enumerate(self.cameras):
            r = arr + 28 * i
            h.put_string(r, id)
            h.put(r + 4, "Iff", ortho, fov, aspect)
            h.put_string(r + 24, target)

    def _lights(self, h, field):
        arr = h.vector(field, len(self.lights), 24)
        for i, (id, kind, color, intensity, params) in enumerate(self.lights):
            r = arr + 24 * i
            h.put_string(r, id)
            h.put(r + 8, "I4Bf", kind, *color, intensity)
            if params:
                h.ptr(r + 20, h.array("f", params))

    def _images(self, h, field):
        arr = h.vector(field, len(self.images), 20)
        for i, img in enumerate(self.images):
            r = arr + 20 * i
            h.put_string(r, img[1])
            if img[0] == "single":
                h.put_string(r + 8, img[2])
                continue
            _, id, file_name, keys, interp = img
            h.put_string(r + 8, file_name)
            h.put(r + 12, "I", 1)
            lst = h.alloc(40)
            h.ptr(r + 16, lst)
            anim = lst + 4
            h.put_string(anim, id)
            srcs = h.vector(anim + 4, 3, 12)
            n = len(keys)
            h.put(srcs + 4, "i", n)
            h.ptr(srcs + 8, h.array("i", [t for t, _ in keys]))
            h.put(srcs + 12 + 4, "i", n)
            h.ptr(srcs + 12 + 8, h.blob(b"\0" * (4 * n)))
            h.put(srcs + 24 + 4, "i", n)
            if n:
                names = h.alloc(4 * n)
                h.ptr(srcs + 24 + 8, names)
                for j, (_, name) in enumerate(keys):
                    h.put_string(names + 4 * j, name)
            smp = h.vector(anim + 12, 1, 20)
            h.put(smp, "iiiii", interp, 0, 1, -1, -1)
            ch = h.vector(anim + 20, 1, 16)
            h.put_string(ch + 4, id)
            h.put(ch + 8, "IB", IMAGE_LIST, 255)

    def _effects(self, h, field):
        arr = h.vector(field, len(self.effects), 92)
        for i, e in enumerate(self.effects):
            r = arr + 92 * i
            h.put_string(r, e["id"])
            for slot, off in zip(e["slots"], (8, 16, 24, 32, 44, 56)):
                self._color_or_texture(h, r + off, slot)
            h.put(r + 40, "f", e["shininess"])
            h.put(r + 52, "f", e["reflectivity"])
            h.put(r + 64, "f", e["transparency"])
            h.put(r + 72, "I", e["double_sided"])
            s = h.vector(r + 76, len(e["surfaces"]), 4)
            for j, v in enumerate(e["surfaces"]):
                h.put(s + 4 * j, "i", v)
            s = h.vector(r + 84, len(e["images"]), 4)
            for j, v in enumerate(e["images"]):
                h.put(s + 4 * j, "i", v)

    def _color_or_texture(self, h, field, slot):
        if slot is None:
            return
        textures = slot if isinstance(slot, list) else [slot] if isinstance(slot, Texture) else None
        if textures is None:
            h.put(field, "B", 0)
            h.ptr(field + 4, h.blob(bytes(slot)))
            return
        h.put(field, "B", 1)
        vec = h.alloc(8)
        h.ptr(field + 4, vec)
        arr = h.vector(vec, len(textures), 28)
        for j, t in enumerate(textures):
            h.put(arr + 28 * j, "i", t.surface)
            h.put(arr + 28 * j + 8, "5f", *t.values)

    def _materials(self, h, field):
        arr = h.vector(field, len(self.materials), 64)
        for i, m in enumerate(self.materials):
            r = arr + 64 * i
            h.put_string(r, m["id"])
            h.put(r + 24, "iI4Biif", m["effect"], m["additive"], *m["color"], m["image"], m["reflection_image"],
                  m["reflection"])
            h.put(r + 48, "I", m["transparent"])
            h.put(r + 56, "II", m["backface"], m["frontface"])

    def _geometries(self, h, field):
        arr = h.vector(field, len(self.geometries), 16)
        for i, (id, mesh, deformed) in enumerate(self.geometries):
            r = arr + 16 * i
            h.put_string(r, id)
            h.put(r + 8, "I", deformed)
            h.ptr(r + 12, self._mesh(h, mesh))

    def _mesh(self, h, mesh):
        rec = h.alloc(44)
        n = len(mesh.positions)
        pts = mesh.positions or [(0, 0, 0)]
        lo = [min(p[k] for p in pts) for k in range(3)]
        hi = [max(p[k] for p in pts) for k in range(3)]
        h.put(rec + 20, "6f", *(lo + hi))
        if mesh.interleaved and mesh.position_quant:
            scale, offset = mesh.position_quant
            h.put(rec, "II", 1, n)
            blk = h.alloc(32)
            h.ptr(rec + 8, blk)
            h.put(blk, "I", 28)
            h.ptr(blk + 8, h.array("I", [0, 8, 20]))
            uvq = mesh.uv_quant
            h.ptr(blk + 16, h.array("I", [2, 6, 2 if uvq else 6]))
            uv_decode = [uvq[0][0], uvq[0][1], 1, uvq[1][0], uvq[1][1], 0] if uvq else [1, 1, 1, 0, 0, 0]
            decode = [h.array("f", list(scale) + list(offset)), h.array("f", [1, 1, 1, 0, 0, 0]),
                      h.array("f", uv_decode)]
            ptrs = h.alloc(12)
            for j, d in enumerate(decode):
                h.ptr(ptrs + 4 * j, d)
            h.ptr(blk + 24, ptrs)
            normals = mesh.normals or [(0, 0, 1)] * n
            uvs = mesh.uvs or [(0, 0)] * n
            q = [tuple(int(round((mesh.positions[v][k] - offset[k]) / scale[k])) for k in range(3)) for v in range(n)]
            if uvq:
                qt = [tuple(int(round((uvs[v][k] - uvq[1][k]) / uvq[0][k])) for k in range(2)) for v in range(n)]
                data = b"".join(struct.pack("<3hxx3f2hxxxx", *q[v], *normals[v], *qt[v]) for v in range(n))
            else:
                data = b"".join(struct.pack("<3hxx5f", *q[v], *normals[v], *uvs[v]) for v in range(n))
            h.ptr(blk + 28, h.blob(data))
        elif mesh.interleaved:
            h.put(rec, "II", 1, n)
            blk = h.alloc(32)
            h.ptr(rec + 8, blk)
            h.put(blk, "I", 32)
            h.ptr(blk + 8, h.array("I", [0, 12, 24]))
            h.ptr(blk + 16, h.array("I", [6, 6, 6]))
            decode = [h.array("f", [1, 1, 1, 0, 0, 0]) for _ in range(3)]
            ptrs = h.alloc(12)
            for j, d in enumerate(decode):
                h.ptr(ptrs + 4 * j, d)
            h.ptr(blk + 24, ptrs)
            normals = mesh.normals or [(0, 0, 1)] * n
            uvs = mesh.uvs or [(0, 0)] * n
            data = b"".join(struct.pack("<8f", *mesh.positions[v], *normals[v], *uvs[v]) for v in range(n))
            h.ptr(blk + 28, h.blob(data))
        else:
            h.put(rec, "II", 0, 0)
            streams = [("f", 6, mesh.positions)]
            for extra, fmt, ctype in ((mesh.normals, "f", 6), (mesh.uvs, "f", 6), (mesh.uvs2, "f", 6),
                                      (mesh.colors, "B", 1)):
                if extra is not None:
                    streams.append((fmt, ctype, extra))
            srcs = h.alloc(12 * len(streams))
            h.ptr(rec + 8, srcs)
            for j, (fmt, ctype, values) in enumerate(streams):
                flat = [x for v in values for x in _flatten(v)]
                h.put(srcs + 12 * j, "Ii", ctype, len(flat))
                h.ptr(srcs + 12 * j + 8, h.blob(struct.pack("<%d%s" % (len(flat), fmt), *flat)))
        arr = h.vector(rec + 12, len(mesh.buffers), 60)
        for j, b in enumerate(mesh.buffers):
            r = arr + 60 * j
            idx = b.indices
            first = b.first if b.first is not None else (min(idx) if idx else 0)
            last = b.last if b.last is not None else (max(idx) if idx else 0)
            box = b.box
            if box is None:
                used = [mesh.positions[v] for v in idx if v < len(mesh.positions)] or [(0, 0, 0)]
                box = [min(p[k] for p in used) for k in range(3)] + [max(p[k] for p in used) for k in range(3)]
            h.put(r, "I", b.primitive)
            s = b.streams
            h.put(r + 12, "bb", s[0], s[1])
            h.put(r + 16, "b", s[2])
            h.put(r + 19, "b", s[3])
            h.put(r + 22, "b", s[4])
            h.put(r + 24, "I", len(idx))
            if b.misaligned and idx:
                h.alloc(1)
                h.ptr(r + 28, h.blob(struct.pack("<%dH" % len(idx), *idx), 1))
            else:
                h.ptr(r + 28, h.array("H", idx))
            h.put(r + 32, "hh6f", first, last, *box)
        return rec

    def _controllers(self, h, field):
        arr = h.vector(field, len(self.controllers), 12)
        for i, (kind, id, data) in enumerate(self.controllers):
            r = arr + 12 * i
            h.put_string(r + 4, id)
            if kind == "other":
                h.put(r, "I", data)
                continue
            if kind == "morph":
                h.put(r, "I", 1)
                rec = h.alloc(32)
                h.put_string(rec, data["source"])
                h.put(rec + 4, "i", data.get("method", 0))
                t = h.vector(rec + 16, len(data["targets"]), 4)
                for j, v in enumerate(data["targets"]):
                    h.put(t + 4 * j, "i", v)
                w = h.vector(rec + 24, len(data["weights"]), 4)
                for j, v in enumerate(data["weights"]):
                    h.put(w + 4 * j, "f", v)
                h.ptr(r + 8, rec)
                continue
            h.put(r, "I", 0)
            rec = h.alloc(116)
            h.put_string(rec, data["source"])
            bind = data["bind_shape"] or [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
            h.put(rec + 4, "16f", *bind)
            joints = data["joints"]
            jv = h.vector(rec + 68, len(joints), 4)
            for j, name in enumerate(joints):
                h.put_string(jv + 4 * j, name)
            inv = data["inverse_binds"] or [bind] * len(joints)
            h.ptr(rec + 80, h.array("16f", inv))
            h.ptr(rec + 88, h.array("f", data["weights"]))
            h.ptr(rec + 96, h.blob(bytes(data["counts"]), 1))
            h.ptr(rec + 104, h.array("I", [(w << 16) | j for w, j in data["influences"]]))
            boxes = data["joint_boxes"]
            if boxes:
                h.put(rec + 108, "i", len(boxes))
                h.ptr(rec + 112, h.array("6f", boxes))
            h.ptr(r + 8, rec)

    EMITTER_FLOATS = {"BirthRate": 32, "Life": 40, "LifeVariation": 44, "TargetSize": 48, "SizeVariation": 52,
                      "SizeGrowthTime": 56, "SizeFadeTime": 60, "Speed": 64, "SpeedVariation": 68,
                      "AnimOffset": 92, "AnimOffsetVariation": 96, "AnimLength": 104, "AnimLengthVariation": 108,
                      "AnimScaleMultiplier": 112, "AnimScaleMultiplierVariation": 116}

    def _emitters(self, h, field):
        arr = h.vector(field, len(self.emitters), 144)
        for i, e in enumerate(self.emitters):
            r = arr + 144 * i
            h.put_string(r, e["id"])
            h.put(r + 8, "I", e["type"])
            h.ptr(r + 12, h.array("f", e["shape"]))
            h.put(r + 24, "I", e["max_particles"])
            for name, value in e["floats"].items():
                if name == "AnimKeyMappingType":
                    h.put(r + 100, "I", value)
                else:
                    h.put(r + self.EMITTER_FLOATS[name], "f", value)
            h.put(r + 72, "I", e["direction_kind"])
            if e["direction"]:
                h.ptr(r + 76, h.array("f", e["direction"]))

    def _forces(self, h, field):
        arr = h.vector(field, len(self.forces), 16)
        for i, (id, kind, params) in enumerate(self.forces):
            r = arr + 16 * i
            h.put_string(r, id)
            h.put(r + 8, "I", kind)
            if params:
                h.ptr(r + 12, h.array("f", params))

    def _visual_scenes(self, h, field):
        arr = h.vector(field, len(self.visual_scenes), 16)
        for i, (id, name, nodes) in enumerate(self.visual_scenes):
            r = arr + 16 * i
            h.put_string(r, id)
            h.put_string(r + 4, name)
            self._nodes(h, r + 8, nodes)

    def _nodes(self, h, field, nodes):
        arr = h.vector(field, len(nodes), 80)
        for i, n in enumerate(nodes):
            r = arr + 80 * i
            h.put_string(r, n.id)
            h.put_string(r + 4, n.name)
            h.put_string(r + 8, n.sid)
            h.put(r + 12, "3f4f3ff", *n.position, *n.rotation, *n.scale, n.visibility)
            self._nodes(h, r + 56, n.children)
            insts = h.vector(r + 64, len(n.instances), 8)
            for j, inst in enumerate(n.instances):
                h.put(insts + 8 * j, "I", inst.kind)
                h.ptr(insts + 8 * j + 4, self._instance(h, inst))
            h.put_string(r + 72, n.user)
            if isinstance(n.billboard, (tuple, list)):
                # (constraint, facing, front xyz, up xyz): the 32-byte billboard block.
                c, f, front, up = n.billboard
                h.ptr(r + 76, h.blob(struct.pack("<ii3f3f", c, f, *front, *up)))
            else:
                h.put(r + 76, "I", n.billboard)

    def _instance(self, h, inst):
        if inst.kind == INST_MODULAR_SKIN:
            rec = h.alloc(24)
            cats = inst.categories
            h.put(rec, "i", len(cats))
            h.put(rec + 8, "i", inst.extra)
            h.put(rec + 20, "i", inst.layer)
            if cats:
                arr = h.alloc(16 * len(cats))
                h.ptr(rec + 4, arr)
                for j, cat in enumerate(cats):
                    # (start, modules) or (name, start, modules); a module is a controller url
                    # or (url, [material index per buffer]).
                    name, start, modules = cat if len(cat) == 3 else (None, cat[0], cat[1])
                    h.put_string(arr + 16 * j, name)
                    h.put_string(arr + 16 * j + 4, start)
                    h.put(arr + 16 * j + 8, "i", len(modules))
                    if modules:
                        mods = h.alloc(8 * len(modules))
                        h.ptr(arr + 16 * j + 12, mods)
                        for k, module in enumerate(modules):
                            url, materials = module if isinstance(module, tuple) else (module, [])
                            ic = h.alloc(24)
                            h.put_string(ic + 4, url)
                            ms = h.vector(ic + 12, len(materials), 20)
                            for m, index in enumerate(materials):
                                h.put(ms + 20 * m + 8, "i", index)
                            h.ptr(mods + 8 * k + 4, ic)
            return rec
        size = {INST_GEOMETRY: 24, INST_CONTROLLER: 24, INST_EMITTER: 32}.get(inst.kind, 8)
        rec = h.alloc(size)
        h.put_string(rec, inst.external)
        h.put_string(rec + 4, inst.url)
        if size == 8:
            return rec
        arr = h.vector(rec + 12, len(inst.materials), 20)
        for j, m in enumerate(inst.materials):
            if isinstance(m, tuple):
                h.put_string(arr + 20 * j, m[0])
                h.put_string(arr + 20 * j + 4, m[1])
                h.put(arr + 20 * j + 8, "i", -1)
            else:
                h.put(arr + 20 * j + 8, "i", m)
        h.put(rec + 20, "i", inst.layer)
        if inst.kind == INST_EMITTER:
            f = h.vector(rec + 24, len(inst.forces), 4)
            for j, url in enumerate(inst.forces):
                h.put_string(f + 4 * j, url)
        return rec


class AnimationLibrary(Scene):
    """An animation file: animations, clips and events, no visual scene."""


# ---------------------------------------------------------------------------------------------
# Independent reader


class Reader:
    def __init__(self, data):
        self.d = bytes(data)
        if self.d[:4] != b"BRES":
            raise ValueError("not a BRES container")
        count = struct.unpack_from("<I", self.d, 16)[0]
        self.entries = struct.unpack_from("<%dI" % count, self.d, 32)

    def u32(self, off):
        return struct.unpack_from("<I", self.d, off)[0]

    def i32(self, off):
        return struct.unpack_from("<i", self.d, off)[0]

    def f(self, off, n=1):
        v = struct.unpack_from("<%df" % n, self.d, off)
        return v[0] if n == 1 else list(v)

    def ptr(self, off):
        return self.u32(off) or None

    def text(self, off):
        p = self.ptr(off)
        if p is None:
            return None
        end = self.d.index(b"\0", p)
        return self.d[p:end].decode("utf-8")

    def vector(self, off, stride):
        n, p = self.i32(off), self.ptr(off + 4)
        return [p + stride * i for i in range(n)] if p else []

    def root(self):
        return self.u32(28)

    def node(self, r):
        insts = []
        for e in self.vector(r + 64, 8):
            kind, p = self.u32(e), self.ptr(e + 4)
            insts.append({"kind": kind, "url": self.text(p + 4) if p and kind != INST_MODULAR_SKIN else None})
        return {"id": self.text(r), "name": self.text(r + 4), "sid": self.text(r + 8),
                "position": self.f(r + 12, 3), "rotation": self.f(r + 24, 4), "scale": self.f(r + 40, 3),
                "visibility": self.f(r + 52), "billboard": self.u32(r + 76), "user": self.text(r + 72),
                "instances": insts, "children": [self.node(c) for c in self.vector(r + 56, 80)]}

    def animation(self, r):
        srcs = self.vector(r + 4, 12)
        chans = self.vector(r + 20, 16)
        smps = self.vector(r + 12, 20)
        out = {"id": self.text(r), "channels": [], "samplers": []}
        for c in chans:
            out["channels"].append({"target": self.text(c + 4), "type": self.u32(c + 8),
                                    "sub_index": self.d[c + 12]})
        ctype = out["channels"][0]["type"] if chans else 0
        for k, s in enumerate(smps):
            interp, i_in, i_out = self.i32(s), self.i32(s + 4), self.i32(s + 8)
            n = self.i32(srcs[i_in] + 4)
            times = list(struct.unpack_from("<%di" % n, self.d, self.u32(srcs[i_in] + 8))) if n else []
            fmt = key_format(out["channels"][k]["type"] if k < len(chans) else ctype) or "<f"
            size = struct.calcsize(fmt)
            data_ptr = self.u32(srcs[i_out] + 8)
            keys = [list(struct.unpack_from(fmt, self.d, data_ptr + size * j)) for j in range(n)] if data_ptr else []
            out["samplers"].append({"interpolation": interp, "times": times, "keys": keys})
        return out

    def read(self):
        r = self.root()
        vs = self.vector(r + 108, 16)
        res = {"version": self.text(r), "up_axis": self.u32(r + 4), "processed": self.u32(r + 8),
               "animator_flag": self.u32(r + 12),
               "visual_scenes": [{"id": self.text(v), "name": self.text(v + 4),
                                  "nodes": [self.node(n) for n in self.vector(v + 8, 80)]} for v in vs],
               "animations": [self.animation(a) for a in self.vector(r + 16, 36)],
               "clips": [{"name": self.text(c), "start": self.i32(c + 4), "end": self.i32(c + 8)}
                         for c in self.vector(r + 28, 12)],
               "images": [{"id": self.text(i), "file": self.text(i + 8), "list": self.u32(i + 12)}
                          for i in self.vector(r + 52, 20)],
               "materials": [{"id": self.text(m), "effect": self.i32(m + 24), "image": self.i32(m + 36)}
                             for m in self.vector(r + 68, 64)],
               "geometries": [self.text(g) for g in self.vector(r + 76, 16)],
               "events": []}
        res["nodes"] = res["visual_scenes"][0]["nodes"] if vs else []
        ev = self.ptr(r + 24)
        if ev:
            n = self.i32(ev + 4)
            times = struct.unpack_from("<%di" % n, self.d, self.u32(ev + 8)) if n else []
            lists = self.u32(ev + 16)
            for i, t in enumerate(times):
                names = [self.text(p) for p in self.vector(lists + 8 * i, 4)]
                res["events"].append({"time": t, "names": names})
        return res


def read(data):
    return Reader(data).read()


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        with open(argv[2], "rb") as f:
            print(json.dumps(read(f.read()), indent=1))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
