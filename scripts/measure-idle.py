#!/usr/bin/env python3
"""Processor share of the idle program under Xvfb, against an SDL program that waits for events.

Starts build/app/fennickapps (or the program given) in a virtual display at
1024 x 768, waits for its first frame, lets it settle, then counts the
processor time (user + system, from /proc) of the program and of the X server
over a quiet stretch: on the program list, then in the editor of a new
program (opened by a click on the new-program tile). The floor is a bare SDL
window waiting in SDL_WaitEvent, measured the same way.
Usage: scripts/measure-idle.py [--program PATH] [--seconds S]
"""
import argparse
import ctypes
import ctypes.util
import multiprocessing
import os
import signal
import subprocess
import sys
import tempfile
import time

from xvfb_display import start_xvfb

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def share(pids, seconds):
    before = [cpu_seconds(pid) for pid in pids]
    time.sleep(seconds)
    return [100 * (cpu_seconds(pid) - b) / seconds for pid, b in zip(pids, before)]


def floor_window(display):
    """A bare SDL window that waits for events: the least a window program costs."""
    os.environ["DISPLAY"] = display
    sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
    sdl.SDL_Init(0x20)  # video
    sdl.SDL_CreateWindow.restype = ctypes.c_void_p
    sdl.SDL_CreateWindow(b"floor", 0, 0, 1024, 768, 0x4)  # shown
    event = ctypes.create_string_buffer(64)
    while True:
        sdl.SDL_WaitEvent(event)
        if int.from_bytes(event.raw[:4], "little") == 0x100:  # quit
            return


def measure_floor(display, seconds):
    process = multiprocessing.Process(target=floor_window, args=(display,))
    process.start()
    time.sleep(1.5)
    result = share([process.pid], seconds)[0]
    process.terminate()
    process.join(5)
    return result


def window_of(display, pid):
    env = dict(os.environ, DISPLAY=display)
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", "FennickApps"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0], env
        time.sleep(0.1)
    sys.exit("the program's window did not appear")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--program", default=os.path.join(root, "build", "app", "fennickapps"))
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    xvfb, display = start_xvfb()
    try:
        floor = measure_floor(display, args.seconds)
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, DISPLAY=display, FENNICK_WRITABLE_PATH=os.path.join(folder, "saves"))
            env.pop("SDL_VIDEODRIVER", None)
            env.pop("WAYLAND_DISPLAY", None)
            app = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window, xenv = window_of(display, app.pid)
            time.sleep(2)
            on_list = share([app.pid, xvfb.pid], args.seconds)
            # The new-program tile sits in the middle of the window.
            subprocess.run(["xdotool", "mousemove", "--window", window, "512", "384", "click", "1"], env=xenv)
            time.sleep(3)
            in_editor = share([app.pid, xvfb.pid], args.seconds)
            app.send_signal(signal.SIGTERM)
            app.wait(timeout=30)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"floor (SDL window waiting for events): {floor:.2f} %")
    print(f"idle list:   program {on_list[0]:.2f} %  X server {on_list[1]:.2f} %")
    print(f"idle editor: program {in_editor[0]:.2f} %  X server {in_editor[1]:.2f} %")


if __name__ == "__main__":
    main()
