#!/usr/bin/env python3
"""Writes the Japanese UI font the Windows program ships: Noto Sans CJK JP cut
down to the characters the program can show (ASCII, kana, CJK punctuation,
full-width forms and every other character in its texts), a few MB instead of
the 20 MB collection, because Windows has no fontconfig and Wine no Japanese
font.  usage: windows-ui-font.py OUTPUT.otf SOURCE_DIR RESOURCE_DIR"""
import pathlib
import subprocess
import sys

COLLECTION = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
TEXT_SUFFIXES = {".cpp", ".h", ".csv", ".txt", ".plist", ".json", ".strings", ".py", ".md"}
RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x203B), (0x2190, 0x21FF), (0x2460, 0x24FF),
          (0x25A0, 0x25FF), (0x2600, 0x26FF), (0x3000, 0x30FF), (0xFF01, 0xFF9F)]


def characters(folders):
    found = set()
    for low, high in RANGES:
        found.update(chr(c) for c in range(low, high + 1))
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix not in TEXT_SUFFIXES or not path.is_file():
                continue
            if any(part.startswith(("build", ".")) for part in path.relative_to(folder).parts[:-1]):
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            found.update(ch for ch in text if ord(ch) > 0x7F and ch.isprintable())
    return found


def main():
    output, source, resources = sys.argv[1:4]
    text = "".join(sorted(characters([source, resources])))
    work = pathlib.Path(output).with_suffix(".chars.txt")
    work.parent.mkdir(parents=True, exist_ok=True)
    work.write_text(text, encoding="utf-8")
    subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", COLLECTION, "--font-number=0",
                    f"--text-file={work}", f"--output-file={output}", "--layout-features=*",
                    "--name-IDs=*", "--name-languages=*", "--notdef-outline"], check=True)
    work.unlink()


if __name__ == "__main__":
    main()
