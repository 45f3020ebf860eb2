#!/usr/bin/env python3
"""The game executable as a user runs it: its data folder beside it, no display or an X display,
its messages on standard error, Ctrl-C to stop it.

    run_game_test.py GAME_EXECUTABLE WORK_FOLDER [unittest arguments]

Each test gives the game a folder of its own: a hard link (or copy) of the executable beside a
sample data folder made by tools/sampledata/sample_data.py, damaged where the test says.
"""
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
KEEPER = os.path.join(ROOT, "tools", "sampledata", "sample_data.py")
GAME = None
WORK = None
OFFSCREEN = "no display: drawing off-screen"


class Run:
    """The game running in its folder; stderr and stdout are collected as they come."""

    def __init__(self, folder, env_changes):
        env = dict(os.environ)
        # The test environment puts SDL off-screen; here the game must choose by itself.
        for name in ("DISPLAY", "SDL_VIDEODRIVER", "EGL_PLATFORM"):
            env.pop(name, None)
        env["SDL_AUDIODRIVER"] = "dummy"
        for name, value in env_changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.process = subprocess.Popen([os.path.join(folder, "zadgame")], cwd=folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.err, self.out = [], []
        self.readers = [threading.Thread(target=self._collect, args=(self.process.stderr, self.err)),
                        threading.Thread(target=self._collect, args=(self.process.stdout, self.out))]
        for reader in self.readers:
            reader.start()

    @staticmethod
    def _collect(stream, into):
        for line in iter(stream.readline, b""):
            into.append(line.decode("latin-1"))

    def stderr(self):
        return "".join(self.err)

    def wait_for(self, texts, seconds):
        """True once every text is in standard error; False after the time or the game's end."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if all(t in self.stderr() for t in texts):
                return True
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        return all(t in self.stderr() for t in texts)

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self, signal_number=signal.SIGINT):
        """Sends the signal (Ctrl-C by default); returns the exit status, None if it went on."""
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
        try:
            status = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = None
        for reader in self.readers:
            reader.join()
        self.process.stdout.close()
        self.process.stderr.close()
        return status


class GameRun(unittest.TestCase):
    def setUp(self):
        self.folder = os.path.join(WORK, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        target = os.path.join(self.folder, "zadgame")
        try:
            os.link(GAME, target)
        except OSError:
            shutil.copy2(GAME, target)
        self.data = os.path.join(self.folder, "data")
        # Each test has its own folder: ctest runs them side by side.
        subprocess.run([sys.executable, KEEPER, self.data], check=True, stdout=subprocess.DEVNULL)
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            if run.process.poll() is None:
                run.stop(signal.SIGKILL)

    def start(self, **env_changes):
        run = Run(self.folder, env_changes)
        self.runs.append(run)
        return run

    def table(self, name):
        return os.path.join(self.data, "PyData", name)

    def test_damaged_design_tables_are_named_on_stderr(self):
        tables = sorted(n for n in os.listdir(os.path.join(self.data, "PyData")) if n.endswith("_pyarray.bin"))
        garbage, empty, truncated, huge, missing = tables[0], tables[1], tables[2], tables[3], tables[4]
        with open(self.table(garbage), "wb") as f:
            f.write(b"\xff\xfe garbage, not a design table \x00\x01" * 3)
        open(self.table(empty), "wb").close()
        os.truncate(self.table(truncated), os.path.getsize(self.table(truncated)) // 2)
        with open(self.table(huge), "wb") as f:
            f.write(os.urandom(4096) * 5120)  # 20 MB
        os.remove(self.table(missing))
        expected = [garbage, empty, truncated, huge, "ERROR LOADING \"PyData/%s\"" % missing]
        run = self.start()
        seen = run.wait_for(expected, 90)
        status = run.stop()
        self.assertTrue(seen, "missing from stderr: %s\n%s" % ([t for t in expected if t not in run.stderr()],
                                                               run.stderr()))
        self.assertEqual(0, status, run.stderr())

    def test_damaged_startup_pictures_are_named_on_stderr(self):
        logo = os.path.join(self.data, "menus", "quillfen.tga")
        os.truncate(logo, os.path.getsize(logo) // 3)
        with open(os.path.join(self.data, "menus", "splash_final.tga"), "wb") as f:
            f.write(b"not a picture" * 100)
        expected = ["TGA file ends before its last pixel, the rest is black: data/menus/quillfen.tga",
                    "Could not load texture: ./data/menus/splash_final.tga"]
        run = self.start()
        seen = run.wait_for(expected, 60)
        status = run.stop()
        self.assertTrue(seen, run.stderr())
        self.assertEqual(0, status, run.stderr())

    def test_offscreen_run_says_so_once_and_ctrl_c_ends_it(self):
        run = self.start()
        self.assertTrue(run.wait_for([OFFSCREEN], 30), run.stderr())
        # Past the logo and the start-up steps.
        time.sleep(4)
        self.assertIsNone(run.process.poll(), run.stderr())
        status = run.stop()
        self.assertEqual(0, status, run.stderr())
        err = run.stderr()
        self.assertEqual(1, err.count(OFFSCREEN), err)
        self.assertIn("press Ctrl-C to stop it", err)
        self.assertIn("README.md", err)
        # The sample folder is complete: nothing is said about its pictures, tables or sounds.
        lines = [line for line in err.splitlines()
                 if any(part in line for part in ("menus/", "PyData", "text/", "sounds/", "ERROR", "failed",
                                                  "Unable", "not found"))]
        self.assertEqual([], lines)

    def test_text_mode_drivers_are_never_used(self):
        for driver in ("aalib", "caca"):
            with self.subTest(driver):
                run = self.start(SDL_VIDEODRIVER=driver, TERM=None)
                seen = run.wait_for([OFFSCREEN], 30)
                status = run.stop()
                err = run.stderr()
                self.assertTrue(seen, err)
                self.assertEqual(0, status, err)
                self.assertIn("SDL_VIDEODRIVER is not used: the game draws in an X window or off-screen: " + driver,
                              err)
                self.assertNotIn("Error opening terminal", err)
                # Nothing drawn as text: standard output holds only a few short lines.
                self.assertLess(len("".join(run.out)), 200)

    def test_unreachable_display_is_retried_then_drawing_goes_off_screen(self):
        run = self.start(DISPLAY=":4093")
        seen = run.wait_for([OFFSCREEN], 30)
        status = run.stop()
        self.assertTrue(seen, run.stderr())
        self.assertIn("X display \":4093\" could not be opened (", run.stderr())
        self.assertEqual(0, status, run.stderr())

    def test_logo_frames_do_not_spin(self):
        run = self.start()
        self.assertTrue(run.wait_for([OFFSCREEN], 30), run.stderr())
        # The logo stays two seconds: a frame every 1/60 s leaves the processor mostly idle,
        # where unpaced frames would keep a whole core busy.
        time.sleep(0.2)
        cpu, wall = run.cpu_seconds(), time.monotonic()
        time.sleep(1.0)
        share = (run.cpu_seconds() - cpu) / (time.monotonic() - wall)
        run.stop()
        self.assertLess(share, 0.5)

    def test_missing_data_folder_is_named(self):
        shutil.rmtree(self.data)
        run = self.start()
        try:
            run.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass
        status = run.stop()
        self.assertEqual(1, status)
        self.assertIn("The game's data folder is missing: looked for \"%s/data\"." % self.folder, run.stderr())

    def test_failed_device_names_the_step_and_the_egl_error(self):
        # Without an EGL vendor library, EGL can open no display at all.
        run = self.start(__EGL_VENDOR_LIBRARY_DIRS=os.path.join(self.folder, "no-vendors"))
        try:
            run.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass
        status = run.stop()
        self.assertEqual(1, status, run.stderr())
        self.assertIn("No OpenGL ES device could be created.\nThe step that failed: GL ES context (EGL): egl",
                      run.stderr())
        self.assertRegex(run.stderr(), r"failed \(0x30[0-9a-f]{2} EGL_[A-Z_]+\) on the off-screen surface")

    def test_window_on_an_x_display_shows_the_logo_in_a_screenshot(self):
        if not shutil.which("Xvfb") or not shutil.which("import"):
            self.skipTest("Xvfb or ImageMagick's import is not installed")
        display = ":%d" % (1000 + os.getpid() % 3000)
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "320x480x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            run = self.start(DISPLAY=display)
            said = "Mirefall is drawing in its window on display %s" % display
            seen = run.wait_for([said], 30)
            time.sleep(1.0)
            shot = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertTrue(seen, run.stderr())
        self.assertEqual(0, status, run.stderr())
        self.assertEqual(0, shot.returncode, shot.stderr)
        pixels = shot.stdout
        self.assertEqual(320 * 480 * 3, len(pixels))
        # The title "Mirefall" of the sample logo is drawn in gold.
        gold = sum(1 for i in range(0, len(pixels), 3)
                   if pixels[i] > 180 and pixels[i + 1] > 140 and pixels[i + 2] < 140)
        self.assertGreater(gold, 1000)

    def test_window_on_an_x_display_reaches_the_first_menu_in_a_screenshot(self):
        if not shutil.which("Xvfb") or not shutil.which("import"):
            self.skipTest("Xvfb or ImageMagick's import is not installed")
        display = ":%d" % (1000 + (os.getpid() + 1) % 3000)
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "320x480x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def pixel(shot, x, y):
            i = (y * 320 + x) * 3
            return shot[i], shot[i + 1], shot[i + 2]

        def near(a, b, tolerance):
            return all(abs(p - q) <= tolerance for p, q in zip(a, b))

        def splash_menu(shot):
            """The splash menu, landscape on the upright window (movie (x, y) at (320 - y, x)):
            the moon centred at movie (406, 60), "Tap to start" in gold along movie y 262..286."""
            moon = sum(1 for y in range(386, 426) for x in range(240, 280)
                       if near(pixel(shot, x, y), (236, 222, 170), 24))
            gold = sum(1 for y in range(190, 290) for x in range(34, 58)
                       if near(pixel(shot, x, y), (236, 192, 96), 40))
            return moon > 900 and gold > 40

        try:
            run = self.start(DISPLAY=display)
            reached = False
            shot = None
            end = time.monotonic() + 60
            while time.monotonic() < end and run.process.poll() is None and not reached:
                time.sleep(1.0)
                taken = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if taken.returncode == 0 and len(taken.stdout) == 320 * 480 * 3:
                    shot = taken.stdout
                    reached = splash_menu(shot)
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertIsNotNone(shot, "no screenshot could be taken")
        self.assertTrue(reached, "the splash menu never showed; the game said:\n" + run.stderr())
        self.assertEqual(0, status, run.stderr())


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv[1])
    WORK = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
