"""Where the game's window shows each point of its landscape movie (480 x 320), for scripts that
watch the window with screenshots and touch it with the X pointer.

The game draws the phone's 320 x 480 frame with the landscape movie lying sideways in it (the
movie point (x, y) on the phone's pixel (319 - y, x)). Its window shows that frame turned
upright, the movie as it is, at a whole scale (480 x 320 times the scale); with --portrait it
shows the phone's frame unturned (320 x 480 times the scale). A resized window holds the
picture centred, with black bars.
"""
import subprocess
import time

MOVIE_WIDTH, MOVIE_HEIGHT = 480, 320


class View:
    """How a window shows the movie: its scale, portrait or not, and where the picture lies in
    the screen (a resized window's bars, left and top)."""

    def __init__(self, scale=1, portrait=False, left=0, top=0, screen=None):
        self.scale, self.portrait, self.left, self.top = scale, portrait, left, top
        self.width = (320 if portrait else 480) * scale
        self.height = (480 if portrait else 320) * scale
        # The screen the screenshots take (the window's own size unless given).
        self.screen = screen or (self.width, self.height)

    def __repr__(self):
        return "View(scale=%d%s)" % (self.scale, ", portrait" if self.portrait else "")

    def arguments(self):
        """The game's command line for this view."""
        return ["--scale", str(self.scale)] + (["--portrait"] if self.portrait else [])

    def picture_pixel(self, x, y):
        """The picture's pixel (unscaled) that shows the movie pixel (x, y)."""
        return (319 - y, x) if self.portrait else (x, y)

    def window_point(self, x, y):
        """The screen point at the middle of what shows the movie point (x, y)."""
        px, py = self.picture_pixel(int(x), int(y))
        half = self.scale // 2
        return self.left + px * self.scale + half, self.top + py * self.scale + half

    def index(self, x, y):
        """The byte offset in an RGB screenshot of the screen of the movie pixel (x, y)."""
        wx, wy = self.window_point(x, y)
        return (wy * self.screen[0] + wx) * 3


LANDSCAPE = View()


class Shot(bytes):
    """An RGB screenshot of the screen that knows the view it shows."""


def screenshot(display, view=LANDSCAPE):
    """The screen as a Shot (ImageMagick's import), or None."""
    taken = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if taken.returncode != 0 or len(taken.stdout) != view.screen[0] * view.screen[1] * 3:
        return None
    shot = Shot(taken.stdout)
    shot.view = view
    return shot


def pixel(shot, x, y):
    """The colour of the movie pixel (x, y) on the screenshot."""
    i = shot.view.index(x, y)
    return shot[i], shot[i + 1], shot[i + 2]


def start_xvfb(view=LANDSCAPE):
    """A virtual X display of its own, its screen the view's, its root black: Xvfb picks a
    display number that is free (scripts run side by side) and reports it. The server and the
    display name; None for the name when the server did not start.

    -noreset: an X server otherwise starts afresh whenever its last client leaves (the game's
    probe of the display, before its window, is such a client), which takes seconds on a busy
    machine, and a connection made meanwhile can be refused: the game would draw off-screen."""
    import os
    read, write = os.pipe()
    size = "%dx%dx24" % view.screen
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-br", "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    return server, _reported_display(server, read)


def _reported_display(server, read, seconds=120):
    """The display ":N" a server started with -displayfd writes on the pipe's end read (closed
    here), or None when it ends or says nothing within the time (then it is stopped)."""
    import os
    import select
    number, end = b"", time.monotonic() + seconds
    while not number.endswith(b"\n") and time.monotonic() < end:
        ready, _, _ = select.select([read], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(read, 16) if ready else b""
        if not chunk:
            break
        number += chunk
    os.close(read)
    number = number.strip().decode("ascii", "replace")
    if number.isdigit():
        return ":" + number
    server.kill()
    server.wait()
    return None


def save_ppm(shot, path):
    """The screenshot as a PPM picture."""
    width, height = shot.view.screen
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(shot))


def movie_ppm(shot, path):
    """The movie as the screenshot shows it, one pixel per movie pixel, upright, as a PPM
    picture (for reading it, whatever the view)."""
    rows = bytearray()
    for y in range(MOVIE_HEIGHT):
        for x in range(MOVIE_WIDTH):
            i = shot.view.index(x, y)
            rows += shot[i:i + 3]
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (MOVIE_WIDTH, MOVIE_HEIGHT) + bytes(rows))
