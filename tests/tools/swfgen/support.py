"""Shared set-up of the swfgen tests: the tools folder on the module path, the parser."""
import io
import os
import sys

TOOLS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools"))
if TOOLS not in sys.path:
    sys.path.insert(0, TOOLS)

from swfgen import oracle  # noqa: E402
from swfgen.tags import Movie  # noqa: E402


def parse(movie):
    return oracle.parse(movie.bytes())


def one_tag_movie(definition, place=True):
    """A movie holding one definition (placed at depth 1 when it is displayable)."""
    m = Movie()
    m.define(definition)
    if place:
        m.place(definition, 1)
    m.show_frame()
    return m


def bits_reader(data):
    from yaswfp.helpers import BitConsumer
    return BitConsumer(io.BytesIO(data))
