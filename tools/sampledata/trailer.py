#!/usr/bin/env python3
"""Writes the sample's intro movies, one per language, with Debian's ffmpeg and sox:

    trailer.py OUT

OUT/video/ZR_TRAILER_SUB-<EN|FR|GE|IT|JP|SP>.mp4, each 8 seconds of 480 x 320 at 25 pictures
a second (H.264, index first) with stereo AAC sound at 44100 Hz. The pictures are the sample's
own: the title (the start-up logo), the title card (the splash picture without its "Loading"
caption and the dark box of its loading animation, which mean nothing in a movie) and the first
level seen from above (its ground and wall tiles), each faded in and out, under a subtitle line
in the file's language drawn by ffmpeg's drawtext: DejaVu Sans (fonts-dejavu-core) for the
Latin lines, the menus' Japanese face Komatuna (fonts-komatuna) for the Japanese one. The sound
is a slow chord synthesised by sox. One encoding thread, fixed encoder settings and no
metadata: the same bytes on every run.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "sampledata"))
import first_level  # noqa: E402 (the level's own tiles)

LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
JAPANESE_FONT = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf"
# The game's language order: file suffix, subtitle line.
SUBTITLES = [
    ("EN", "Beneath the mire, the catacombs wait."),
    ("FR", "Sous le marais, les catacombes attendent."),
    ("GE", "Unter dem Moor warten die Katakomben."),
    ("IT", "Sotto la palude, le catacombe attendono."),
    ("JP", "沼の下で、地下墓地が待っている。"),
    ("SP", "Bajo el pantano, las catacumbas esperan."),
]
SECONDS = 8
SHOTS = 3
QUIET = ["-nostdin", "-y", "-hide_banner", "-loglevel", "error", "-threads", "1"]
EXACT = ["-threads", "1", "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
         "-map_metadata", "-1"]
ENCODE = ["-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-x264-params",
          "threads=1:sliced-threads=0:keyint=50", "-c:a", "copy", "-movflags", "+faststart"]


def level_plan(path):
    """The first level from above: its tiles on a dark field, walls lighter than the ground."""
    tile = 30
    left = (480 - tile * first_level.TILES) // 2
    top = (320 - tile * first_level.TILES) // 2
    walls = set(first_level.wall_tiles())
    draw = []
    for c in range(first_level.TILES):
        for r in range(first_level.TILES):
            colour = "rgb(125,116,104)" if (c, r) in walls else "rgb(90,107,58)"
            x, y = left + c * tile, top + (first_level.TILES - 1 - r) * tile
            draw += ["-fill", colour, "-draw", "rectangle %d,%d %d,%d" % (x, y, x + tile - 2, y + tile - 2)]
    subprocess.run(["convert", "-size", "480x320", "xc:rgb(12,14,18)"] + draw + ["-strip", "PNG24:" + path],
                   check=True)


def pictures(scratch):
    """The three shots as 480 x 320 PNG files, in playing order."""
    subprocess.run(["bash", os.path.join(ROOT, "tools/sampledata/make_startup_pictures.sh"), scratch], check=True,
                   stdout=subprocess.DEVNULL)
    title = os.path.join(scratch, "title.png")
    card = os.path.join(scratch, "title-card.png")
    plan = os.path.join(scratch, "plan.png")
    # netpbm reads the TGA files the way the game does (ImageMagick turns them upside down).
    subprocess.run("tgatoppm '%s' | pnmtopng > '%s'" % (os.path.join(scratch, "menus", "quillfen.tga"), title),
                   shell=True, check=True)
    subprocess.run(["bash", os.path.join(ROOT, "tools/sampledata/make_startup_pictures.sh"), "--title-card", card],
                   check=True, stdout=subprocess.DEVNULL)
    level_plan(plan)
    return [title, card, plan]


def soundtrack(path):
    """A slow A minor chord that swells and fades, in stereo; sox's -R keeps it repeatable."""
    subprocess.run(["sox", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", path,
                    "synth", str(SECONDS), "sine", "A2", "sine", "E3", "remix", "1", "2",
                    "synth", str(SECONDS), "sine", "amod", "0.25", "tremolo", "0.5", "30",
                    "fade", "q", "1", str(SECONDS), "2", "gain", "-9"], check=True)


def shots_video(shots, out):
    """The shots one after the other, each faded in and out, as raw pictures: made once, then
    only the subtitle differs between the languages."""
    shot = SECONDS / SHOTS
    inputs = []
    for picture in shots:
        inputs += ["-loop", "1", "-framerate", "25", "-t", "%g" % shot, "-i", picture]
    chains = ["[%d:v]fade=in:st=0:d=0.4,fade=out:st=%g:d=0.4,setsar=1[s%d]" % (i, shot - 0.4, i)
              for i in range(len(shots))]
    chains.append("".join("[s%d]" % i for i in range(len(shots))) + "concat=n=%d:v=1:a=0,format=yuv420p[v]"
                  % len(shots))
    subprocess.run(["ffmpeg"] + QUIET + inputs + ["-filter_complex", ";".join(chains), "-map", "[v]",
                                                  "-t", str(SECONDS), "-c:v", "rawvideo", "-f", "nut", out],
                   check=True)


def encoded_sound(wave, out):
    subprocess.run(["ffmpeg"] + QUIET + ["-i", wave] + EXACT + ["-c:a", "aac", "-b:a", "96k", out], check=True)


def movie(video, sound, language, line, out, scratch):
    text = os.path.join(scratch, "subtitle-%s.txt" % language)
    with open(text, "w", encoding="utf-8") as f:
        f.write(line)
    font = JAPANESE_FONT if language == "JP" else LATIN_FONT
    subtitle = ("drawtext=fontfile=%s:textfile=%s:fontsize=20:fontcolor=white:borderw=2:bordercolor=black"
                ":x=(w-text_w)/2:y=h-44" % (font, text))
    subprocess.run(["ffmpeg"] + QUIET + ["-i", video, "-i", sound, "-vf", subtitle, "-map", "0:v", "-map", "1:a",
                                         "-t", str(SECONDS)] + EXACT + ENCODE + [out], check=True)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: trailer.py OUT\n")
        return 2
    out = os.path.join(argv[1], "video")
    os.makedirs(out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="trailer-")
    try:
        video = os.path.join(scratch, "shots.nut")
        shots_video(pictures(scratch), video)
        wave = os.path.join(scratch, "sound.wav")
        soundtrack(wave)
        sound = os.path.join(scratch, "sound.m4a")
        encoded_sound(wave, sound)
        for language, line in SUBTITLES:
            movie(video, sound, language, line, os.path.join(out, "ZR_TRAILER_SUB-%s.mp4" % language), scratch)
    finally:
        shutil.rmtree(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
