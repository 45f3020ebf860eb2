"""Plays the AVM1 conformance movies in the independent player (Ruffle in headless Chromium)
and compares what they trace with the stored reference the kit's tests read.

    check_ruffle_reference.py RUFFLE_DIR CORPUS_DIR REFERENCE_TXT [--write]

The reference holds, for each movie, a line "## NAME.swf" and then the movie's lines; the
pictures of the animated movies and of the texts (avm1_anim_*, avm1_text_*) sit beside it as
NAME.png, compared within a tolerance (antialiasing may vary between runs).

Exit 77 (skipped) without Chromium or the player; 1 when the player's lines differ from the
reference (--write stores the player's lines instead).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from swfgen import ruffle_oracle

# The movies whose last frame is kept as a picture: the animated ones and the texts.
PICTURED = ("avm1_anim_", "avm1_text_")


def write_reference(path, played):
    with open(path, "w", encoding="utf-8") as f:
        for name in sorted(played):
            f.write("## %s\n" % name)
            for line in played[name]:
                f.write(line.replace("\n", "\\n") + "\n")


def read_reference(path):
    out, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n")[:-1]:
            if line.startswith("## "):
                current = line[3:]
                out[current] = []
            elif current is not None:
                out[current].append(line)
    return out


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    ruffle_dir, corpus, reference = argv[1], argv[2], argv[3]
    with open(os.path.join(corpus, "avm1_index.json"), encoding="utf-8") as f:
        movies = [os.path.join(corpus, e["file"]) for e in json.load(f)]
    folder = os.path.dirname(os.path.abspath(reference))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "ruffle.json")
        pictures = os.path.join(tmp, "pictures")
        status = ruffle_oracle.main(["ruffle_oracle", ruffle_dir, out, "--pictures", pictures] + movies)
        if status != 0:
            return status
        with open(out, encoding="utf-8") as f:
            played = json.load(f)
        animated = sorted(p for p in os.listdir(pictures) if p.startswith(PICTURED))
        if "--write" in argv:
            write_reference(reference, played)
            for p in animated:
                shutil.copy(os.path.join(pictures, p), os.path.join(folder, p))
            print("wrote %s and %d pictures" % (reference, len(animated)))
            return 0
        picture_failed = False
        for p in animated:
            # Pixels differing by more than 15 %: at most 1 % of the picture.
            done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "15%",
                                   os.path.join(pictures, p), os.path.join(folder, p), "null:"],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                differing = float(done.stderr.decode().split()[0])
            except (IndexError, ValueError):
                differing = float("inf")
            if differing > 480 * 320 / 100:
                picture_failed = True
                print("%s: %s pixels differ from the stored picture" % (p, differing))
    played = {k: [line.replace("\n", "\\n") for line in v] for k, v in played.items()}
    stored = read_reference(reference)
    failed = False
    for name in sorted(set(played) | set(stored)):
        a, b = played.get(name), stored.get(name)
        if a != b:
            failed = True
            print("%s: the player's lines differ from the reference" % name)
            for i, (x, y) in enumerate(zip(a or [], b or [])):
                if x != y:
                    print("  line %d: player %r, reference %r" % (i + 1, x, y))
                    break
    if failed or picture_failed:
        print("refresh with --write after checking the differences")
        return 1
    print("the independent player agrees with the stored reference (%d movies)" % len(played))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
