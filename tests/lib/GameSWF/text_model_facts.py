"""Prints the facts of the writer's model of a movie that the text tests compare with the kit:

    /usr/bin/python3 text_model_facts.py MOVIE.model.json

font ID BOLD ITALIC EM NAME            then "code ID CODE INDEX ADVANCE" per glyph
edit ID X0 X1 Y0 Y1 HEIGHT FONT HTML MULTILINE WRAP AUTOSIZE ALIGN LM RM INDENT LEADING
"""
import json
import sys


def main(path):
    with open(path) as f:
        model = json.load(f)
    for cid, c in sorted(model["characters"].items(), key=lambda kv: int(kv[0])):
        if c["kind"] == "font":
            print("font %s %d %d %d %s" % (cid, c["bold"], c["italic"], c["em"], c["name"]))
            advances = c.get("advances") or [None] * len(c["codes"])
            for i, code in enumerate(c["codes"]):
                print("code %s %d %d %d" % (cid, code, i, -99999 if advances[i] is None else advances[i]))
        elif c["kind"] == "edit_text":
            layout = c["layout"] or {}
            if isinstance(layout, (list, tuple)):
                layout = dict(zip(("align", "left_margin", "right_margin", "indent", "leading"), layout))
            x0, x1, y0, y1 = c["bounds"]
            print("edit %s %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d" % (
                cid, x0, x1, y0, y1, c["height"] or 0, c["font"] or -1, c["html"], c["multiline"],
                c["word_wrap"], c["autosize"], layout.get("align", 0), layout.get("left_margin", 0),
                layout.get("right_margin", 0), layout.get("indent", 0), layout.get("leading", 0)))


if __name__ == "__main__":
    main(sys.argv[1])
