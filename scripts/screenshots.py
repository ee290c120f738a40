#!/usr/bin/env python3
"""Screenshots of the real program under Xvfb, for looking at and for comparing two builds.

Starts the program in a virtual display at 1024 x 768 with an empty save
folder and the English interface, then takes: the program list, the editor of
a new program, the editor with a card dragged from the tray onto the first
row, the settings bar, and the list again with the new program's thumbnail.
Each screenshot is taken once the screen has stayed the same for a while.
Usage: scripts/screenshots.py OUTDIR [--program PATH]
Compare two runs with: compare -metric AE A/01-list.png B/01-list.png null:
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

from xvfb_display import start_xvfb


def settled_shot(window, env, path, quiet=1.0, limit=15.0):
    """Takes screenshots until two taken `quiet` seconds apart are equal; keeps the last."""
    previous = None
    end = time.monotonic() + limit
    while time.monotonic() < end:
        data = subprocess.run(["import", "-window", window, "png:-"], env=env, capture_output=True).stdout
        if data and data == previous:
            break
        previous = data
        time.sleep(quiet)
    with open(path, "wb") as out:
        out.write(previous or b"")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("outdir")
    parser.add_argument("--program", default=os.path.join(root, "build", "app", "fennickapps"))
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, DISPLAY=display, FENNICK_WRITABLE_PATH=os.path.join(folder, "saves"),
                       LANG="en_US.UTF-8", LANGUAGE="en", LC_ALL="en_US.UTF-8")
            env.pop("SDL_VIDEODRIVER", None)
            env.pop("WAYLAND_DISPLAY", None)
            app = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = None
            for _ in range(100):
                found = subprocess.run(["xdotool", "search", "--pid", str(app.pid), "--name", "FennickApps"],
                                       env=env, capture_output=True, text=True).stdout.split()
                if found:
                    window = found[0]
                    break
                time.sleep(0.1)
            if not window:
                sys.exit("the program's window did not appear")

            def xdo(*words):
                subprocess.run(["xdotool", *words], env=env, check=True)

            def shot(name):
                settled_shot(window, env, os.path.join(args.outdir, name + ".png"))

            shot("01-list")
            xdo("mousemove", "--window", window, "512", "384", "click", "1")  # the new-program tile
            shot("02-editor")
            # A card from the top of the tray onto the first row, in small steps like a hand.
            xdo("mousemove", "--window", window, "165", "175", "mousedown", "1")
            for step in range(1, 11):
                xdo("mousemove", "--window", window, str(165 + 485 * step // 10), str(175 - 60 * step // 10))
                time.sleep(0.03)
            xdo("mouseup", "1")
            shot("03-editor-card")
            xdo("mousemove", "--window", window, "960", "740", "click", "1")  # the settings bar
            shot("04-editor-settings")
            xdo("mousemove", "--window", window, "990", "30", "click", "1")  # back to the list
            shot("05-list-thumbnail")
            app.terminate()
            app.wait(timeout=30)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print("screenshots in", args.outdir)


if __name__ == "__main__":
    main()
