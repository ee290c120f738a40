#!/usr/bin/env python3
"""The Windows program under Wine, on a virtual X display, playing a program on
the virtual board: fennick-board (the Linux build) listens on a
pseudo-terminal that Wine maps to COM5; xdotool is the child's hand. The
program opens the editor, a card is dragged onto the first row, play is
pressed on COM5, and the board must report the LED going on.

usage: smoke.py WINDOWS_BUILD_DIR FENNICK_BOARD SCREENSHOT_PNG
Prints one line "windows-smoke: N passed, N failed" and exits non-zero on a failure."""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
WINE_RUN = str(ROOT / "scripts" / "wine-run")
PATIENCE = 90.0

# Window pixels at 1024 by 768 (the design size), y downwards.
NEW_PROGRAM_TILE = (512, 384)
TRAY_LED_ON = (165, 153)
ROW_0 = (647, 115)
PLAY = (939, 384)


class Failure(Exception):
    pass


def lines(path):
    try:
        return pathlib.Path(path).read_text(errors="replace").splitlines()
    except FileNotFoundError:
        return []


def wait_for(path, matches, start=0, patience=PATIENCE, process=None):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        found = lines(path)
        for index in range(start, len(found)):
            if matches(found[index]):
                return index
        if process is not None and process.poll() is not None:
            break
        time.sleep(0.05)
    raise Failure(f"never seen in {path}:\n" + "\n".join(lines(path)[-40:]))


class Smoke:
    def __init__(self, build, board_command, screenshot):
        self.build = pathlib.Path(build)
        self.board_command = board_command
        self.screenshot = pathlib.Path(screenshot)
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="fennick-wine-"))
        self.probe = self.folder / "probe.log"
        self.board_log = self.folder / "board.txt"
        self.processes = []
        self.probe_taken = 0
        self.env = dict(os.environ)

    def start(self, command, log, env=None):
        process = subprocess.Popen(command, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, env=env or self.env, start_new_session=True)
        self.processes.append(process)
        return process

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=PATIENCE)

    def wait_probe(self, matches):
        index = wait_for(self.probe, matches, self.probe_taken, process=self.app)
        self.probe_taken = index + 1
        return lines(self.probe)[:index + 1]

    @staticmethod
    def touch(phase, at):
        return f"touch {phase} 0 {at[0]}.0 {768 - at[1]}.0"

    def point(self, at):
        self.xdotool("mousemove", "--window", self.window, str(at[0]), str(at[1]))

    def press(self, at):
        self.point(at)
        self.xdotool("mousedown", "1")
        taken = self.wait_probe(lambda line: line.startswith("mouse down "))
        if self.touch("began", at) in taken:
            return True
        self.xdotool("mouseup", "1")
        return False

    def move(self, at):
        self.point(at)
        self.wait_probe(lambda line: line == self.touch("moved", at))

    def release(self, at):
        self.xdotool("mouseup", "1")
        self.wait_probe(lambda line: line == self.touch("ended", at))

    def tap(self, at):
        for _ in range(20):
            if self.press(at):
                self.release(at)
                return
            time.sleep(0.2)
        raise Failure(f"no touch taken at {at}")

    def drag(self, start, end):
        for _ in range(20):
            if self.press(start):
                break
            time.sleep(0.2)
        else:
            raise Failure("the editor took no touch")
        for step in range(1, 5):
            self.move((start[0] + 10 * step, start[1]))
        side = (start[0] + 40, start[1])
        for step in range(1, 13):
            self.move((side[0] + (end[0] - side[0]) * step // 12, side[1] + (end[1] - side[1]) * step // 12))
        self.release(end)

    def run(self):
        # The display.
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        self.processes.append(xvfb)
        os.close(write)
        number = os.read(read, 32).decode().strip()
        os.close(read)
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"

        # The board, and COM5 mapped to its pseudo-terminal; the Wine server
        # is restarted so that the mapping is read.
        board = self.start([self.board_command, "--target", "jam"], self.board_log)
        wait_for(self.board_log, lambda line: line.startswith("/dev/"), process=board)
        pty = next(line for line in lines(self.board_log) if line.startswith("/dev/"))
        # No pipes to Wine: services it starts would hold them open.
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PATIENCE)
        subprocess.run([WINE_RUN, "reg", "add", r"HKLM\Software\Wine\Ports", "/v", "COM5", "/d", pty, "/f"],
                       env=self.env, check=True, **quiet)
        subprocess.run(["wineserver", "-k"], env=self.wine_env(), **quiet)
        subprocess.run(["wineserver", "-w"], env=self.wine_env(), **quiet)

        app_env = dict(self.env)
        app_env.update(FENNICK_EXTRA_PORTS="COM5", FENNICK_PROBE_LOG=str(self.probe),
                       FENNICK_WRITABLE_PATH=str(self.folder / "saves") + "/", LANG="en_US.UTF-8")
        # Wine's desktop process starts on the display before the program:
        # a window asked for while it is still starting may be refused.
        subprocess.run([WINE_RUN, "cmd", "/c", "exit"], env=self.env, **quiet)
        program = self.build / "app" / "fennickapps.exe"
        for attempt in range(3):
            self.app = self.start([WINE_RUN, str(program)], self.folder / f"program-{attempt}.txt", app_env)
            try:
                self.wait_probe(lambda line: line.startswith("presented 1 "))
                break
            except Failure:
                if self.app.poll() is None or attempt == 2:
                    raise
                print(f"windows-smoke: the program ended before its first frame, started again:",
                      " ".join(lines(self.folder / f"program-{attempt}.txt")[-2:]))
        found = None
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline and not found:
            result = self.xdotool("search", "--onlyvisible", "--name", "^FennickApps$")
            found = result.stdout.split()
            time.sleep(0.2)
        if not found:
            raise Failure("no FennickApps window")
        self.window = found[0]

        self.tap(NEW_PROGRAM_TILE)
        self.drag(TRAY_LED_ON, ROW_0)
        time.sleep(1.0)
        self.take_screenshot()
        self.tap(PLAY)
        led = wait_for(self.board_log, lambda line: line.endswith(" LED on"), process=board)
        board_lines = lines(self.board_log)[1:led + 1]
        events = [line.split(" ", 1)[1] for line in board_lines]
        if "prints OK" not in events:
            raise Failure("the board never answered OK before the LED:\n" + "\n".join(board_lines))
        print("windows-smoke: the board ran the program sent over COM5:", "; ".join(events))

    def wine_env(self):
        env = dict(self.env)
        env["WINEPREFIX"] = os.environ.get("FENNICK_WINEPREFIX") or str(
            pathlib.Path(os.environ.get("XDG_CACHE_HOME", pathlib.Path.home() / ".cache")) / "fennickapps" /
            "wineprefix")
        return env

    def take_screenshot(self):
        self.screenshot.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", self.window, str(self.screenshot)], env=self.env,
                       capture_output=True, timeout=PATIENCE)

    def stop(self, keep):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        if not keep:
            shutil.rmtree(self.folder, ignore_errors=True)


def main():
    smoke = Smoke(*sys.argv[1:4])
    failed = False
    try:
        smoke.run()
    except Exception as error:  # every failure is reported the same way

        failed = True
        print(f"windows-smoke: FAILED: {error}\nfiles kept in {smoke.folder}", file=sys.stderr)
        for name in ("program-0.txt", "program-1.txt", "program-2.txt", "probe.log", "board.txt"):
            print(f"--- {name}\n" + "\n".join(lines(smoke.folder / name)[-30:]), file=sys.stderr)
    finally:
        smoke.stop(keep=failed)
    print(f"windows-smoke: {0 if failed else 1} passed, {1 if failed else 0} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
