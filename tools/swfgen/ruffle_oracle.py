"""Plays movies in the independent player Ruffle (npm "@ruffle-rs/ruffle", WebAssembly) inside
Debian's headless Chromium and writes what each movie traced and which fscommands it sent.

    /usr/bin/python3 -m swfgen.ruffle_oracle RUFFLE_DIR OUT_JSON [--pictures DIR] MOVIE.swf...
    /usr/bin/python3 -m swfgen.ruffle_oracle --install RUFFLE_DIR

RUFFLE_DIR holds the npm package (ruffle.js and its .wasm files), installed there by the
project's set-up script (tools/setup.sh --tests runs `ruffle_oracle.py --install RUFFLE_DIR`);
tests never download it. All movies play in one browser run, one after
the other, each for the same time. OUT_JSON maps each movie's file
name to its lines: "trace TEXT" or "fscommand COMMAND|ARGUMENT". With --pictures, the last
frame of each movie is written there as NAME.png (480 x 320).

Exit status 77 when Chromium or the player cannot be had (callers skip), 1 on failure.
"""
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

RUFFLE_PACKAGE = "@ruffle-rs/ruffle@0.6.0"
SKIP = 77
# How long each movie plays (real time; at 25 frames a second about 15 frames).
MILLISECONDS_PER_MOVIE = 600
# How long a movie may take to trace its END on a loaded machine.
LONGEST_PER_MOVIE = 10000

PAGE = """<!doctype html><html><body><div id="stage"></div>
<script>
const lines = {};
const pictures = {};
let current = null;
function record(args) {
  if (!current || !args.length || typeof args[0] !== "string") return;
  const m = /log_adapter\\.rs:\\d+%c ([\\s\\S]*)$/.exec(args[0]);
  if (m) lines[current].push("trace " + m[1]);
}
for (const level of ["log", "info", "debug", "warn"]) {
  const original = console[level].bind(console);
  console[level] = (...args) => { record(args); original(...args); };
}
window.RufflePlayer = {config: {autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
  preferredRenderer: "canvas", logLevel: "info", publicPath: "ruffle/", letterbox: "off",
  warnOnUnsupportedContent: false, contextMenu: "off", allowScriptAccess: true}};
</script>
<script src="ruffle/ruffle.js"></script>
<script>
const movies = MOVIES;
let index = 0;
function next() {
  const stage = document.getElementById("stage");
  stage.innerHTML = "";
  if (index >= movies.length) {
    current = null;
    fetch("/result", {method: "POST", body: JSON.stringify({lines: lines, pictures: pictures})});
    return;
  }
  current = movies[index++];
  lines[current] = [];
  const player = window.RufflePlayer.newest().createPlayer();
  player.style.width = "480px";
  player.style.height = "320px";
  player.onFSCommand = (command, arg) => { lines[current].push("fscommand " + command + "|" + arg); return true; };
  stage.appendChild(player);
  player.load({url: current});
  // Real time: the player's frames follow the page's animation frames. The picture is taken
  // once the movie has traced its END and drawn a little more (after the shortest play time),
  // or when the longest is over: a loaded machine plays the frames late, not fewer of them.
  let started = false;
  const grab = () => {
    const canvas = player.shadowRoot && player.shadowRoot.querySelector("canvas");
    if (canvas) pictures[current] = canvas.toDataURL("image/png");
    next();
  };
  const wait = (since, ended) => {
    const now = performance.now();
    const endNow = ended || (lines[current].includes("trace END") ? now : null);
    if (now - since >= LONGEST || (now - since >= MILLISECONDS && endNow !== null && now - endNow >= 150))
      grab();
    else
      setTimeout(() => wait(since, endNow), 25);
  };
  const start = () => { if (!started) { started = true; wait(performance.now(), null); } };
  player.addEventListener("loadedmetadata", start);
  setTimeout(start, 3000);
}
next();
</script></body></html>
"""


def have_player(ruffle_dir):
    return os.path.exists(os.path.join(ruffle_dir, "ruffle.js"))


def install_player(ruffle_dir):
    if have_player(ruffle_dir):
        return True
    npm = shutil.which("npm")
    if not npm:
        return False
    prefix = os.path.join(ruffle_dir, "npm")
    os.makedirs(prefix, exist_ok=True)
    try:
        done = subprocess.run([npm, "install", "--no-audit", "--no-fund", "--prefix", prefix,
                               RUFFLE_PACKAGE], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=60)
    except subprocess.TimeoutExpired:
        return False
    package = os.path.join(prefix, "node_modules", "@ruffle-rs", "ruffle")
    if done.returncode != 0 or not os.path.exists(os.path.join(package, "ruffle.js")):
        sys.stderr.write(done.stderr.decode("utf-8", "replace"))
        return False
    for name in os.listdir(package):
        src = os.path.join(package, name)
        if os.path.isfile(src):
            shutil.copy(src, os.path.join(ruffle_dir, name))
    return True


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


def end_group(process):
    """Ends a process started in a session of its own, with every process of its group."""
    for sig, wait in ((signal.SIGTERM, 10), (signal.SIGKILL, None)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(wait)
            break
        except subprocess.TimeoutExpired:
            continue
    # Helpers of the group outliving the browser get a moment to go before the profile goes.
    for _ in range(50):
        try:
            os.killpg(process.pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.1)
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def play(ruffle_dir, movies):
    """Returns {"lines": {file name: [lines]}, "pictures": {file name: PNG data URL}} for the
    movies, played by Ruffle in one browser run; the picture is the last frame shown."""
    browser = chromium()
    if not browser:
        raise OSError("chromium is not installed")
    with tempfile.TemporaryDirectory() as site:
        os.symlink(os.path.abspath(ruffle_dir), os.path.join(site, "ruffle"))
        names = []
        for movie in movies:
            name = os.path.basename(movie)
            shutil.copy(movie, os.path.join(site, name))
            names.append(name)
        page = PAGE.replace("MOVIES", json.dumps(names)).replace(
            "MILLISECONDS", str(MILLISECONDS_PER_MOVIE)).replace("LONGEST", str(LONGEST_PER_MOVIE))
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
            f.write(page)
        result = {}
        done = threading.Event()
        handler = functools.partial(Site, result, done, directory=site)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
            limit = 60 + MILLISECONDS_PER_MOVIE * len(names) / 300.0
            # The browser's helper processes may still write to its profile after the browser
            # itself has gone: the whole process group is ended, and the profile's removal
            # does not fail the run.
            with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
                browser_process = subprocess.Popen(
                    [browser, "--headless=new", "--no-sandbox", "--disable-gpu",
                     "--user-data-dir=" + profile, "--autoplay-policy=no-user-gesture-required",
                     url],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
                try:
                    finished = done.wait(limit)
                finally:
                    end_group(browser_process)
        finally:
            server.shutdown()
            server.server_close()
    if not finished:
        raise RuntimeError("the page did not finish within %.0f s" % limit)
    return json.loads(result["body"])


def write_pictures(pictures, folder):
    """Stores the players' last frames as NAME.png (the movie's name without .swf)."""
    import base64
    os.makedirs(folder, exist_ok=True)
    for name, url in pictures.items():
        head = "data:image/png;base64,"
        if url.startswith(head):
            with open(os.path.join(folder, os.path.splitext(name)[0] + ".png"), "wb") as f:
                f.write(base64.b64decode(url[len(head):]))


class Site(http.server.SimpleHTTPRequestHandler):
    """Serves the page, the player and the movies; takes the page's result by POST."""
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def __init__(self, result, done, *args, **kw):
        self.result, self.done = result, done
        super().__init__(*args, **kw)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.result["body"] = self.rfile.read(length).decode("utf-8")
        self.send_response(204)
        self.end_headers()
        self.done.set()

    def log_message(self, *args):
        pass


def main(argv):
    if len(argv) == 3 and argv[1] == "--install":
        return 0 if install_player(argv[2]) else 1
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    pictures = None
    if "--pictures" in argv:
        i = argv.index("--pictures")
        pictures = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    ruffle_dir, out = argv[1], argv[2]
    if not chromium():
        print("ruffle_oracle: chromium is not installed; skipped", file=sys.stderr)
        return SKIP
    if not have_player(ruffle_dir):
        print("ruffle_oracle: the Ruffle package is not available; skipped", file=sys.stderr)
        return SKIP
    try:
        result = play(ruffle_dir, argv[3:])
    except (OSError, RuntimeError, subprocess.TimeoutExpired) as e:
        print("ruffle_oracle: %s" % e, file=sys.stderr)
        return 1
    if pictures:
        write_pictures(result["pictures"], pictures)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(result["lines"], f, indent=1, ensure_ascii=False)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
