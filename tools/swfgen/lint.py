"""Lint of a written movie: reads it back with yaswfp and checks it against a manifest.

A manifest (JSON) names clips by dotted instance paths from the root:

    {"clips": {"menu_About": {"labels": ["show", "hide"], "children": ["btn_back"]},
               "menu_About.btn_back": {"roles": ["btn"]}},
     "patterns": {"cp": "Sheet"},
     "loops": ["menu_Loading.loading_anim"],
     "commands": ["PopMenu"]}

Checks:
- every listed clip exists, with its listed labels and named children;
- the menu framework finds clips by substrings of their names, so every instance whose
  name holds one of those substrings must be listed (an unlisted match is accidental),
  and a listed clip with `roles` must match exactly those substrings;
- names holding "entry" end in two digits (rows are clicked by their last digit);
- one name per timeline is used by one depth only;
- every labelled segment of a sprite ends with a frame whose script stops it, unless the
  sprite is listed under "loops".
Extra patterns in "patterns" apply to instances whose path holds the given scope text.
With "commands", the fscommand names the movie's scripts send ("FSCommand:<name>" strings
anywhere in its actions) must be exactly the listed ones: none missing, none unknown.
"""
import json
import re
import sys
import zlib

from . import oracle

# Substrings the menu framework matches instance names against.
PATTERNS = ("btn", "menu_", "deadzone_", "option_", "dragable", "draglimits", "drop",
            "flush_text", "entry", "slide_", "hitzone")


class Clip:
    def __init__(self, char_id):
        self.char_id = char_id
        self.children = {}     # name -> Clip
        self.labels = {}       # label -> frame
        self.frame_count = 1
        self.stop_frames = set()
        self.problems = []


def _timeline(tags, sprites, path, problems):
    clip = Clip(None)
    frame = 0
    at_depth = {}
    names = {}
    for t in tags:
        kind = t.name
        if type(t).__name__ == "FailingObject":
            problems.append("%s: yaswfp could not read a %s tag" % (path or "root", kind))
        elif kind == "DefineSprite":
            sprites[t.CharacterID] = t
        elif kind in ("PlaceObject2", "PlaceObject3"):
            cid = getattr(t, "CharacterId", None)
            if cid is not None:
                at_depth[t.Depth] = cid
            name = getattr(t, "Name", None)
            if name is not None:
                if name in names and names[name][0] != t.Depth:
                    problems.append("%s: name %r used at depths %d and %d"
                                    % (path or "root", name, names[name][0], t.Depth))
                names[name] = (t.Depth, at_depth.get(t.Depth))
        elif kind == "FrameLabel":
            clip.labels[t.Name] = frame
        elif kind == "DoAction":
            if any(type(a).__name__ != "UnknownAction" and a.name == "ActionStop"
                   for a in t.Actions):
                clip.stop_frames.add(frame)
        elif kind == "ShowFrame":
            frame += 1
    clip.frame_count = max(frame, 1)
    clip.named = {n: cid for n, (_, cid) in names.items()}
    return clip


def build_tree(parsed):
    """The instance tree from the root: each named instance of a sprite gets the sprite's
    timeline; other characters are leaves."""
    problems = []
    sprites = {}
    root = _timeline(parsed.tags, sprites, "", problems)
    timelines = {}

    def expand(clip, path, depth):
        if depth > 32:
            problems.append("%s: sprites nested more than 32 deep" % path)
            return
        for name, cid in sorted(clip.named.items()):
            child_path = name if not path else path + "." + name
            if cid in sprites:
                if cid not in timelines:
                    timelines[cid] = _timeline(sprites[cid].ControlTags, {}, child_path, problems)
                proto = timelines[cid]
                child = Clip(cid)
                child.labels, child.frame_count = proto.labels, proto.frame_count
                child.stop_frames, child.named = proto.stop_frames, proto.named
                clip.children[name] = child
                expand(child, child_path, depth + 1)
            else:
                leaf = Clip(cid)
                leaf.named = {}
                clip.children[name] = leaf
    expand(root, "", 0)
    return root, problems


def walk(clip, path=""):
    for name, child in sorted(clip.children.items()):
        p = name if not path else path + "." + name
        yield p, name, child
        yield from walk(child, p)


def find(root, dotted):
    clip = root
    for part in dotted.split("."):
        clip = clip.children.get(part)
        if clip is None:
            return None
    return clip


def matched_patterns(path, name, extra):
    found = [p for p in PATTERNS if p in name]
    found += [p for p, scope in sorted(extra.items()) if p in name and scope in path]
    return sorted(set(found))


def commands_sent(data):
    """The command names of every "FSCommand:<name>" string of the movie's actions."""
    body = zlib.decompress(data[8:]) if data[:3] == b"CWS" else data[8:]
    return sorted({m.decode("utf-8", "replace")
                   for m in re.findall(rb"FSCommand:([^\x00]*)\x00", body)})


def lint(data, manifest):
    """Problems found, as text lines; empty when the movie passes."""
    parsed = oracle.parse(data)
    root, problems = build_tree(parsed)
    clips = manifest.get("clips", {})
    extra = manifest.get("patterns", {})
    loops = set(manifest.get("loops", []))

    for path, entry in sorted(clips.items()):
        clip = find(root, path)
        if clip is None:
            problems.append("%s: no such clip" % path)
            continue
        for label in entry.get("labels", []):
            if label not in clip.labels:
                problems.append("%s: label %r missing" % (path, label))
        for child in entry.get("children", []):
            if find(clip, child) is None:
                problems.append("%s: child %r missing" % (path, child))

    for path, name, clip in walk(root):
        found = matched_patterns(path, name, extra)
        if found and path not in clips:
            problems.append("%s: name matches %s but the manifest does not list it"
                            % (path, ", ".join(found)))
        roles = clips.get(path, {}).get("roles")
        if roles is not None and sorted(roles) != found:
            problems.append("%s: name matches %s, the manifest says %s"
                            % (path, found, sorted(roles)))
        if "entry" in name and not (len(name) >= 2 and name[-2:].isdigit()):
            problems.append("%s: list entries end in two digits" % path)
        if clip.labels and path not in loops:
            starts = sorted(set(clip.labels.values()))
            for i, start in enumerate(starts):
                last = (starts[i + 1] if i + 1 < len(starts) else clip.frame_count) - 1
                if last >= start and last not in clip.stop_frames:
                    label = [k for k, v in sorted(clip.labels.items()) if v == start][0]
                    problems.append("%s: segment %r does not end with stop()" % (path, label))
    if "commands" in manifest:
        sent, listed = set(commands_sent(data)), set(manifest["commands"])
        for c in sorted(listed - sent):
            problems.append("command %r is never sent" % c)
        for c in sorted(sent - listed):
            problems.append("command %r is sent but not listed" % c)
    return problems


def main(argv):
    if len(argv) != 3:
        print("usage: lint.py MOVIE.swf MANIFEST.json", file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    with open(argv[2], encoding="utf-8") as f:
        manifest = json.load(f)
    problems = lint(data, manifest)
    for p in problems:
        print("%s: %s" % (argv[1], p))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
