"""Prints what yaswfp (Debian's independent SWF parser, through the writer's oracle module)
reads from a movie's font and edit-text tags, for the text tests to compare with the kit:

    /usr/bin/python3 text_model_facts.py MOVIE.swf

font ID BOLD ITALIC EM NAME            then "code ID CODE INDEX ADVANCE" per glyph
edit ID X0 X1 Y0 Y1 HEIGHT FONT HTML MULTILINE WRAP AUTOSIZE ALIGN LM RM INDENT LEADING
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from swfgen import oracle  # noqa: E402


def main(path):
    with open(path, "rb") as f:
        parsed = oracle.parse(f.read())
    for t in parsed.tags:
        if t.name in ("DefineFont2", "DefineFont3"):
            name = t.FontName
            if isinstance(name, bytes):
                name = name.decode("utf-8")
            name = name.rstrip("\0")
            em = 20480 if t.name == "DefineFont3" else 1024
            print("font %d %d %d %d %s" % (t.FontID, t.FontFlagsBold, t.FontFlagsItalic, em, name))
            codes = t.CodeTable or []
            advances = getattr(t, "FontAdvanceTable", None) or [-99999] * len(codes)
            for i, code in enumerate(codes):
                print("code %d %d %d %d" % (t.FontID, code, i, advances[i]))
        elif t.name == "DefineEditText":
            x0, x1, y0, y1 = t.Bounds
            layout = [getattr(t, k, 0) or 0 for k in ("Align", "LeftMargin", "RightMargin", "Indent",
                                                        "Leading")]
            # yaswfp reads the signed 16-bit leading as unsigned.
            layout[4] = oracle.signed(layout[4], 16)
            print("edit %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d" % (
                (t.CharacterID, x0, x1, y0, y1, getattr(t, "FontHeight", 0) or 0,
                 getattr(t, "FontID", -1), t.HTML, t.Multiline, t.WordWrap, t.AutoSize) + tuple(layout)))


if __name__ == "__main__":
    main(sys.argv[1])
