"""Facts of the SWF writer's models for the kit's loader test, one per line:

    movie NAME FRAMES WIDTH HEIGHT FPS
    label NAME CHARACTER LABEL FRAME     (CHARACTER 0 is the root timeline)
    export NAME CHARACTER EXPORT_NAME
    shape NAME CHARACTER FILLS LINES XMIN XMAX YMIN YMAX
    edge NAME CHARACTER SX SY CX CY EX EY F0 F1 LINE   (in record order; a straight edge's
         control is its end; a style is LAYER:INDEX, 0:0 for none)
    sprite NAME CHARACTER FRAMES

    /usr/bin/python3 corpus_facts.py CORPUS_FOLDER
"""
import json
import os
import sys


def main(folder):
    with open(os.path.join(folder, "index.json")) as f:
        index = json.load(f)
    for entry in index:
        name = entry["name"]
        if "model" not in entry:
            continue
        with open(os.path.join(folder, entry["model"])) as f:
            model = json.load(f)
        h = model["header"]
        print("movie", name, model["timeline"]["frame_count"], h["width"], h["height"], h["fps"])
        for label, frame in model["timeline"]["labels"].items():
            print("label", name, 0, label, frame)
        for cid, name_ in model.get("exports", []):
            print("export", name, cid, name_)
        for cid, ch in model["characters"].items():
            if ch["kind"] == "shape":
                fills = sum(len(s["fills"]) for s in ch["styles"])
                lines = sum(len(s["lines"]) for s in ch["styles"])
                print("shape", name, cid, fills, lines, *ch["bounds"])
                for start, control, end, f0, f1, line in ch["edges"]:
                    c = control or end
                    style = lambda s: "%d:%d" % (s[0], s[1]) if s else "0:0"
                    print("edge", name, cid, start[0], start[1], c[0], c[1], end[0], end[1],
                          style(f0), style(f1), style(line))
            elif ch["kind"] == "sprite":
                print("sprite", name, cid, ch["timeline"]["frame_count"])
                for label, frame in ch["timeline"]["labels"].items():
                    print("label", name, cid, label, frame)


if __name__ == "__main__":
    main(sys.argv[1])
