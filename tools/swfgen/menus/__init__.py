"""The game's three menu movies of the sample data, written with the project's writer.

    PYTHONPATH=tools /usr/bin/python3 -m swfgen.menus OUT [--manifests DIR]

writes OUT/menus/ZRMenus_JP.swf, OUT/menus/ZRMenus2_JP.swf and OUT/menus/ZRHUD_JP.swf, lints
each against its manifest (manifest.py) and exits 1 when a movie breaks it. With --manifests,
the manifests are also written to DIR as JSON (for swfgen.lint) and as plain lines (for the
kit's tests).
"""
