#!/usr/bin/env python3
"""Resident memory of the built program after a fling through 10000 saved programs, under Xvfb.

Makes a save folder of 10000 programs (list, program files and 285 x 285
thumbnails, each read under its own name), starts build/app/fennickapps (or
the program given) on it in a virtual display, and reports: the time from
process start to the first presented frame, the resident memory (VmRSS) 1 s
after it, then turns the mouse wheel over the list (a tile per turn) until the
strip has passed every program and reports the resident memory once the
program is quiet again, and its peak (VmHWM). With --flings N the strip goes
back and forth N times, and the memory after each is reported (bounded
memory stays where the first fling left it).
Usage: scripts/measure-fling.py [--program PATH] [--programs N] [--flings N]
"""
import argparse
import os
import plistlib
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from xvfb_display import start_xvfb


def png(side, rgba):
    """A solid picture, as the editor's thumbnails are PNGs of that size."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\0" + bytes(rgba) * side
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * side, 6)) +
            chunk(b"IEND", b""))


def make_folder(root, count):
    saves = os.path.join(root, "savedatas")
    os.makedirs(saves)
    cards = [{"tab": 2, "index": card, "x": 647, "y": 5514 - 130 * card, "zorder": card + 1, "value": ""}
             for card in range(12)]
    # A few different pictures, linked under every program's name.
    pictures = []
    for shade in range(16):
        path = os.path.join(saves, f"picture{shade}.source")
        with open(path, "wb") as out:
            out.write(png(285, (40 + 12 * shade, 120, 200, 255)))
        pictures.append(path)
    entries = []
    for number in range(1, count + 1):
        title = f"program {number}"
        with open(os.path.join(saves, f"{number}.plist"), "wb") as out:
            plistlib.dump(cards + [{"title": title}], out, fmt=plistlib.FMT_XML)
        os.link(pictures[number % len(pictures)], os.path.join(saves, f"img{number}.png"))
        entries.append({"identifer": number, "title": title, "path": f"savedatas/{number}.plist",
                        "imagepath": f"savedatas/img{number}.png", "modify": "2030/1/1 0:0:0"})
    for path in pictures:
        os.unlink(path)
    with open(os.path.join(saves, "list.plist"), "wb") as out:
        plistlib.dump({"lastid": count, "datas": entries}, out, fmt=plistlib.FMT_XML)


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def probe_lines(path, prefix):
    if not os.path.exists(path):
        return []
    with open(path) as log:
        return [line for line in log if line.startswith(prefix)]


def window_of(env, pid):
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", "FennickApps"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    sys.exit("the program's window did not appear")


def wait_until_quiet(probe, seconds=1.0, limit=600):
    """Waits until no frame has been presented for the given time."""
    deadline = time.monotonic() + limit
    last = -1
    while time.monotonic() < deadline:
        frames = len(probe_lines(probe, "presented "))
        if frames == last:
            return
        last = frames
        time.sleep(seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--program", default=os.path.join(root, "build", "app", "fennickapps"))
    parser.add_argument("--programs", type=int, default=10000)
    parser.add_argument("--flings", type=int, default=1)
    args = parser.parse_args()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as folder:
            make_folder(os.path.join(folder, "saves"), args.programs)
            probe = os.path.join(folder, "probe.log")
            env = dict(os.environ, DISPLAY=display, FENNICK_PROBE_LOG=probe,
                       FENNICK_WRITABLE_PATH=os.path.join(folder, "saves"))
            env.pop("SDL_VIDEODRIVER", None)
            env.pop("WAYLAND_DISPLAY", None)
            started = time.monotonic_ns()
            app = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 60
            while not probe_lines(probe, "presented 1 ") and time.monotonic() < deadline:
                time.sleep(0.002)
            first = probe_lines(probe, "presented 1 ")
            if not first:
                app.kill()
                sys.exit("the program showed no frame within 60 s")
            first_frame_ms = (int(first[0].split()[2]) - started) / 1e6
            window = window_of(env, app.pid)
            time.sleep(1)
            rss_start = status_kib(app.pid, "VmRSS")
            subprocess.run(["xdotool", "mousemove", "--window", window, "512", "384"], env=env, check=True)
            # Button 5 is a wheel turn towards the user: the strip moves a tile
            # towards its end (button 4 back). In bursts, so the X server's
            # queue stays short.
            turns = 0
            after_each = []
            for fling_number in range(args.flings):
                button = "5" if fling_number % 2 == 0 else "4"
                end = turns + args.programs
                while turns < end:
                    burst = min(500, end - turns)
                    subprocess.run(["xdotool", "click", "--repeat", str(burst), "--delay", "1", button], env=env,
                                   check=True)
                    turns += burst
                    while len(probe_lines(probe, "mouse scroll ")) < turns - 100 and app.poll() is None:
                        time.sleep(0.05)
                while len(probe_lines(probe, "mouse scroll ")) < turns and app.poll() is None:
                    time.sleep(0.05)
                wait_until_quiet(probe)
                if app.poll() is not None:
                    sys.exit(f"the program ended during the fling (code {app.returncode})")
                after_each.append(status_kib(app.pid, "VmRSS"))
            rss_end = after_each[0]
            peak = status_kib(app.pid, "VmHWM")
            received = len(probe_lines(probe, "mouse scroll "))
            app.send_signal(signal.SIGTERM)
            code = app.wait(timeout=60)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"programs: {args.programs}, wheel turns received: {received}, exit code: {code}")
    print(f"start to first frame: {first_frame_ms:.1f} ms")
    print(f"resident memory 1 s after the first frame: {rss_start / 1024:.1f} MiB")
    print(f"resident memory after the fling: {rss_end / 1024:.1f} MiB")
    if len(after_each) > 1:
        print("resident memory after each fling: " + ", ".join(f"{kib / 1024:.1f}" for kib in after_each) + " MiB")
    print(f"peak resident memory: {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
