"""The filter lists of a movie's root placements as yaswfp (Debian's independent SWF parser)
reads them, for the kit's filter reader test. One line per named PlaceObject3 that yaswfp
reads, then one per drop shadow, blur or glow in list order:

    place NAME FILTERS BLEND        (FILTERS counts the drop shadows, blurs and glows)
    filter NAME KIND ARGB BLUR_X BLUR_Y ANGLE DISTANCE STRENGTH INNER KNOCKOUT COMPOSITE PASSES

    /usr/bin/python3 filter_facts.py MOVIE.swf
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from swfgen import oracle  # noqa: E402


def argb(rgba):
    r, g, b, a = rgba
    return "%08x" % ((a << 24) | (r << 16) | (g << 8) | b)


def main(path):
    with open(path, "rb") as f:
        parsed = oracle.parse(f.read())
    for tag in parsed.tags:
        if tag.name != "PlaceObject3" or not getattr(tag, "Name", None):
            continue
        kept = []
        fl = getattr(tag, "SurfaceFilterList", None)
        for f in (fl.Filter if fl else []):
            if f.FilterId == 0:
                g = f.DropShadowFilter
                kept.append((0, argb(g.DropShadowColor), g.BlurX, g.BlurY, g.Angle, g.Distance,
                             g.Strength, g.InnerShadow, g.Knockout, g.CompositeSource, g.Passes))
            elif f.FilterId == 1:
                g = f.BlurFilter
                kept.append((1, "00000000", g.BlurX, g.BlurY, 0, 0, 1, 0, 0, 0, g.Passes))
            elif f.FilterId == 2:
                g = f.GlowFilter
                kept.append((2, argb(g.GlowColor), g.BlurX, g.BlurY, 0, 0, g.Strength,
                             g.InnerGlow, g.Knockout, g.CompositeSource, g.Passes))
        print("place", tag.Name, len(kept), getattr(tag, "BlendMode", 0) or 0)
        for k in kept:
            print("filter", tag.Name, *("%.9g" % v if isinstance(v, float) else v for v in k))


if __name__ == "__main__":
    main(sys.argv[1])
