#!/usr/bin/env python3
"""Start-up time and resident memory of the built program, measured under Xvfb.

Starts build/app/fennickapps (or the program given) several times in a
virtual display and reports, over the runs, the time from process start to
the first presented frame (the program notes it with the monotonic clock in
its probe log) and the resident memory (VmRSS) at that frame and one second
later. Usage: scripts/measure-startup.py [--runs N] [--program PATH]
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb_display import start_xvfb


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_run(program, display, folder, index):
    probe = os.path.join(folder, f"probe-{index}.log")
    env = dict(os.environ, DISPLAY=display, FENNICK_PROBE_LOG=probe,
               FENNICK_WRITABLE_PATH=os.path.join(folder, "saves"))
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    started = time.monotonic_ns()
    app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    presented = None
    while presented is None and time.monotonic() < deadline:
        if os.path.exists(probe):
            with open(probe) as log:
                for line in log:
                    if line.startswith("presented 1 "):
                        presented = int(line.split()[2])
        if presented is None:
            time.sleep(0.002)
    if presented is None:
        app.kill()
        sys.exit("the program showed no frame within 30 s")
    rss_first = resident_kib(app.pid)
    time.sleep(1)
    rss_later = resident_kib(app.pid)
    app.send_signal(signal.SIGTERM)
    code = app.wait(timeout=30)
    return (presented - started) / 1e6, rss_first / 1024, rss_later / 1024, code


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=9)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--program", default=os.path.join(root, "build", "app", "fennickapps"))
    args = parser.parse_args()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as folder:
            runs = [one_run(args.program, display, folder, i) for i in range(args.runs)]
    finally:
        xvfb.terminate()
        xvfb.wait()
    times = sorted(r[0] for r in runs)
    print(f"runs: {len(runs)}, exit codes: {sorted(set(r[3] for r in runs))}")
    print(f"start to first frame: median {statistics.median(times):.1f} ms "
          f"(min {times[0]:.1f}, max {times[-1]:.1f})")
    print(f"resident memory at first frame: median {statistics.median(r[1] for r in runs):.1f} MiB")
    print(f"resident memory 1 s later:      median {statistics.median(r[2] for r in runs):.1f} MiB")


if __name__ == "__main__":
    main()
