#!/usr/bin/env python3
"""A mistake in the card table stops the generators with the file and line it is on.

    table_errors.py --source DIR --work DIR

Each case copies the tree's table into a scratch folder, spoils one thing and
expects the generator to refuse it with the given words; the untouched copy
must load. Exits non-zero naming every case that went otherwise.
"""

import argparse
import os
import shutil
import subprocess
import sys


def replace_line(text, starts, new):
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if line.startswith(starts):
            lines[i] = new(line)
            return "\n".join(lines)
    raise AssertionError(f"no line starts with {starts!r}")


def cell(line, column, value):
    cells = line.split("\t")
    cells[column] = value
    return "\t".join(cells)


# (name, file, change of the file's text, words the message must hold)
CASES = [
    ("a cell too few", "cards.tsv", lambda t: replace_line(t, "basic\tled1\t", lambda l: l.rsplit("\t", 1)[0]),
     "cards.tsv:"),
    ("unknown set", "cards.tsv", lambda t: replace_line(t, "basic\tled1\t", lambda l: cell(l, 0, "extra")),
     "unknown set 'extra'"),
    ("sets out of order", "cards.tsv",
     lambda t: t + "basic\tled9\tled\tlamp_on\tres/a.png\tres/b.png\tres/c.png\ta\tb\tLED 1\t-\tled(1);\t-\t-\t-\n",
     "must stand together"),
    ("unknown code field", "cards.tsv", lambda t: replace_line(t, "basic\tled1\t", lambda l: cell(l, 10, "speed=2")),
     "unknown field 'speed'"),
    ("field without value", "cards.tsv", lambda t: replace_line(t, "basic\tled1\t", lambda l: cell(l, 10, "input")),
     "not name=value"),
    ("bad escape", "cards.tsv", lambda t: replace_line(t, "basic\tled1\t", lambda l: cell(l, 9, "LED\\q")),
     "unknown escape"),
    ("multiplier not a number", "cards.tsv",
     lambda t: replace_line(t, "full\twait_any\t", lambda l: cell(l, 10, "kind=input placeholder=@ multiplier=x")),
     "'x' is not a number"),
    ("input card without layout", "cards.tsv",
     lambda t: replace_line(t, "full\twait_any\t", lambda l: cell(l, 13, "-")), "only an input card, has a layout"),
    ("layout of two boxes", "cards.tsv",
     lambda t: replace_line(t, "full\twait_any\t", lambda l: cell(l, 13, "0,0,1,1 0,0,1,1")), "three boxes"),
    ("name twice", "cards.tsv", lambda t: replace_line(t, "basic\tled0\t", lambda l: cell(l, 1, "led1")),
     "card led1 is listed twice"),
    ("picture twice", "cards.tsv",
     lambda t: replace_line(t, "basic\tled0\t", lambda l: cell(l, 4, "res/cards/basic/r_led1.png")),
     "picture res/cards/basic/r_led1.png is named twice"),
    ("picture outside res", "cards.tsv",
     lambda t: replace_line(t, "basic\tled0\t", lambda l: cell(l, 4, "cards/r_led0.png")), "must be res/"),
    ("empty code", "cards.tsv", lambda t: replace_line(t, "basic\tled0\t", lambda l: cell(l, 9, '""')),
     "never empty"),
    ("setting missing", "targets.tsv", lambda t: replace_line(t, "latte\tlineTerminator", lambda l: "#"),
     "latte lacks lineTerminator"),
    ("setting twice", "targets.tsv", lambda t: t + "jam\tdefaultDelayMs\t20\n", "set twice"),
    ("two resets", "targets.tsv", lambda t: t + "jam\treset\tOUT0\n", "exactly one reset"),
    ("yes or no", "targets.tsv", lambda t: replace_line(t, "jam\tnumberedLines", lambda l: cell(l, 2, "true")),
     "expected yes or no"),
    ("unknown target", "targets.tsv", lambda t: t + "mint\tdefaultDelayMs\t5\n", "unknown target 'mint'"),
    ("sets renamed", "sets.tsv", lambda t: replace_line(t, "full\t", lambda l: cell(l, 0, "all")),
     "sets must be basic paprika full"),
]


def generate(source, data, output):
    return subprocess.run([sys.executable, os.path.join(source, "cards", "generate_tables.py"),
                           "--data", data, "--output", output],
                          capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    failures = []

    clean = os.path.join(work, "clean")
    shutil.copytree(os.path.join(source, "cards", "data"), clean)
    done = generate(source, clean, os.path.join(work, "clean.inc"))
    if done.returncode != 0:
        failures.append(f"the tree's own table is refused: {done.stderr.strip()}")

    for number, (name, file, change, words) in enumerate(CASES):
        data = os.path.join(work, f"case{number}")
        shutil.copytree(os.path.join(source, "cards", "data"), data)
        path = os.path.join(data, file)
        with open(path, encoding="utf-8") as src:
            text = src.read()
        with open(path, "w", encoding="utf-8") as out:
            out.write(change(text))
        output = os.path.join(work, f"case{number}.inc")
        done = generate(source, data, output)
        message = (done.stdout + done.stderr).strip()
        if done.returncode == 0:
            failures.append(f"{name}: accepted")
        elif words not in message or "Traceback" in message or not message.startswith("card table: " + file):
            failures.append(f"{name}: said {message!r}, expected {file}: ... {words}")
        elif os.path.exists(output):
            failures.append(f"{name}: wrote tables all the same")
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        sys.exit(1)
    print(f"PASSED: {len(CASES)} spoilt tables refused with their place, the tree's table accepted")


if __name__ == "__main__":
    main()
