"""Reads the card table in cards/data: the cards, the card sets and the code targets.

The build generates the program's C++ tables from it (generate_tables.py) and
the picture generator (art/generate.py) draws its cards from it, so both
always agree. Every problem in the data stops the build with the file and
line it is on.
"""

import os
import re
from dataclasses import dataclass, field

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")

# The order of these is the order of the CardSet and CodeTarget enumerations.
SETS = ("basic", "paprika", "full")
TARGETS = ("jam", "latte")
LOOPS = ("none", "repeatStart", "repeatEnd", "endlessStart", "endlessEnd")
KINDS = ("plain", "input")
CARD_COLUMNS = ("set", "name", "family", "icon", "front", "jam_picture", "latte_picture", "ja", "en",
                "jam", "jam_fields", "latte", "latte_fields", "jam_layout", "latte_layout")
SCALARS = ("defaultDelayMs", "numberedLines", "statementSeparator", "lineTerminator", "counterDeclaration",
           "onButton", "plainButton", "inputNumberImage")
COMMANDS = ("interrupt", "reset", "header", "footer")


class TableError(Exception):
    pass


@dataclass
class Code:
    """One code record: what a card writes in one target, or one transfer command."""
    text: str
    kind: str = "plain"
    delayMs: int = -1
    terminator: bool = True
    echo: bool = True
    placeholder: str = ""
    multiplier: float = 1.0
    loop: str = "none"
    counter: str = ""


@dataclass(frozen=True)
class Box:
    """Where an input card draws a number: centre offset from the card centre (points, y up) and size."""
    x: float
    y: float
    w: float
    h: float


@dataclass
class Card:
    set: str
    index: int             # position in its set's tray, from the row order
    name: str
    family: str            # colour family of the picture
    icon: str              # drawing on the front
    front: str
    pictures: dict         # target -> code picture
    captions: dict         # "ja"/"en" -> caption
    codes: dict            # target -> Code
    layouts: dict          # target -> [big, small, back] Boxes, only for targets that draw a number


@dataclass
class CardSetEntry:
    name: str
    tab_on: str
    tab_off: str


@dataclass
class Target:
    name: str
    settings: dict = field(default_factory=dict)   # scalar settings by name
    commands: dict = field(default_factory=lambda: {"interrupt": [], "reset": [], "header": [], "footer": []})


@dataclass
class Table:
    cards: list
    sets: list
    targets: list

    def cards_of(self, set_name):
        return [card for card in self.cards if card.set == set_name]


def unescape(text, where):
    """The text of a cell: "" is empty, and \\n \\r \\t \\\\ \\xHH stand for their bytes."""
    if text == '""':
        return ""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = text[i + 1:i + 2]
        if nxt in ("n", "r", "t", "\\"):
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}[nxt])
            i += 2
        elif nxt == "x" and re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4]):
            out.append(chr(int(text[i + 2:i + 4], 16)))
            i += 4
        else:
            raise TableError(f"{where}: unknown escape in {text!r}")
    return "".join(out)


def _rows(path):
    with open(path, encoding="utf-8") as src:
        for number, line in enumerate(src, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                yield f"{os.path.basename(path)}:{number}", line.split("\t")


def _yes_no(value, where):
    if value not in ("yes", "no"):
        raise TableError(f"{where}: expected yes or no, not {value!r}")
    return value == "yes"


def _number(value, convert, where):
    try:
        return convert(value)
    except ValueError:
        raise TableError(f"{where}: {value!r} is not a number") from None


def parse_code(text, fields, where):
    """A code record from its text and its "name=value ..." fields ("-" for none)."""
    code = Code(unescape(text, where))
    if fields in ("", "-"):
        return code
    for item in fields.split(" "):
        key, eq, value = item.partition("=")
        if not eq:
            raise TableError(f"{where}: field {item!r} is not name=value")
        if key == "kind":
            if value not in KINDS:
                raise TableError(f"{where}: kind is one of {', '.join(KINDS)}")
            code.kind = value
        elif key == "delayMs":
            code.delayMs = _number(value, int, where)
        elif key == "terminator":
            code.terminator = _yes_no(value, where)
        elif key == "echo":
            code.echo = _yes_no(value, where)
        elif key == "placeholder":
            code.placeholder = unescape(value, where)
        elif key == "multiplier":
            code.multiplier = _number(value, float, where)
        elif key == "loop":
            if value not in LOOPS:
                raise TableError(f"{where}: loop is one of {', '.join(LOOPS)}")
            code.loop = value
        elif key == "counter":
            code.counter = value
        else:
            raise TableError(f"{where}: unknown field {key!r}")
    return code


def parse_layout(text, where):
    """ "x,y,w,h x,y,w,h x,y,w,h" (big, small, back) or "-" for a card that draws no number."""
    if text == "-":
        return None
    boxes = []
    for item in text.split(" "):
        values = item.split(",")
        if len(values) != 4:
            raise TableError(f"{where}: a box is x,y,w,h, not {item!r}")
        boxes.append(Box(*(_number(v, float, where) for v in values)))
    if len(boxes) != 3:
        raise TableError(f"{where}: an input layout has three boxes (big, small, back)")
    return boxes


def _picture(path, where):
    if not path.startswith("res/") or not path.endswith(".png"):
        raise TableError(f"{where}: picture {path!r} must be res/....png")
    return path


def load_cards(path):
    cards = []
    seen_sets = []
    for where, cells in _rows(path):
        if len(cells) != len(CARD_COLUMNS):
            raise TableError(f"{where}: {len(cells)} columns, expected {len(CARD_COLUMNS)} "
                             f"({' '.join(CARD_COLUMNS)})")
        row = dict(zip(CARD_COLUMNS, cells))
        set_name = row["set"]
        if set_name not in SETS:
            raise TableError(f"{where}: unknown set {set_name!r}")
        if seen_sets and set_name != seen_sets[-1]:
            if set_name in seen_sets:
                raise TableError(f"{where}: the cards of set {set_name} must stand together")
        if set_name not in seen_sets:
            seen_sets.append(set_name)
        if not re.fullmatch(r"[a-z0-9_]+", row["name"]):
            raise TableError(f"{where}: card name {row['name']!r} is not lower_case")
        codes = {t: parse_code(row[t], row[t + "_fields"], where) for t in TARGETS}
        if any(not code.text for code in codes.values()):
            raise TableError(f"{where}: a card's code is never empty")
        layouts = {}
        for t in TARGETS:
            boxes = parse_layout(row[t + "_layout"], where)
            if (boxes is not None) != (codes[t].kind == "input"):
                raise TableError(f"{where}: an input card, and only an input card, has a layout ({t})")
            if boxes is not None:
                layouts[t] = boxes
        index = sum(1 for card in cards if card.set == set_name)
        cards.append(Card(set_name, index, row["name"], row["family"], row["icon"],
                          _picture(row["front"], where),
                          {t: _picture(row[t + "_picture"], where) for t in TARGETS},
                          {"ja": row["ja"], "en": row["en"]}, codes, layouts))
    if tuple(seen_sets) != SETS:
        raise TableError(f"{os.path.basename(path)}: sets must come in the order {' '.join(SETS)}, "
                         f"each with at least one card")
    names = [card.name for card in cards]
    for name in names:
        if names.count(name) > 1:
            raise TableError(f"{os.path.basename(path)}: card {name} is listed twice")
    pictures = [card.front for card in cards] + [p for card in cards for p in card.pictures.values()]
    for picture in pictures:
        if pictures.count(picture) > 1:
            raise TableError(f"{os.path.basename(path)}: picture {picture} is named twice")
    return cards


def load_sets(path):
    sets = []
    for where, cells in _rows(path):
        if len(cells) != 3:
            raise TableError(f"{where}: expected set, tab_on, tab_off")
        sets.append(CardSetEntry(cells[0], _picture(cells[1], where), _picture(cells[2], where)))
    if tuple(s.name for s in sets) != SETS:
        raise TableError(f"{os.path.basename(path)}: sets must be {' '.join(SETS)}, in that order")
    return sets


def load_targets(path):
    targets = {name: Target(name) for name in TARGETS}
    for where, cells in _rows(path):
        if len(cells) not in (3, 4):
            raise TableError(f"{where}: expected target, setting, value and maybe fields")
        name, setting, value = cells[:3]
        fields = cells[3] if len(cells) == 4 else "-"
        if name not in targets:
            raise TableError(f"{where}: unknown target {name!r}")
        target = targets[name]
        if setting in COMMANDS:
            target.commands[setting].append(parse_code(value, fields, where))
            continue
        if setting not in SCALARS or len(cells) != 3:
            raise TableError(f"{where}: unknown setting {setting!r} or fields where none belong")
        if setting in target.settings:
            raise TableError(f"{where}: {setting} of {name} is set twice")
        if setting == "defaultDelayMs":
            target.settings[setting] = _number(value, int, where)
        elif setting == "numberedLines":
            target.settings[setting] = _yes_no(value, where)
        elif setting in ("onButton", "plainButton", "inputNumberImage"):
            target.settings[setting] = _picture(value, where)
        else:
            target.settings[setting] = unescape(value, where)
    for target in targets.values():
        missing = [s for s in SCALARS if s not in target.settings]
        if missing:
            raise TableError(f"{os.path.basename(path)}: {target.name} lacks {', '.join(missing)}")
        for single in ("interrupt", "reset"):
            if len(target.commands[single]) != 1:
                raise TableError(f"{os.path.basename(path)}: {target.name} needs exactly one {single}")
    return [targets[name] for name in TARGETS]


def load(data=DATA):
    try:
        return Table(load_cards(os.path.join(data, "cards.tsv")),
                     load_sets(os.path.join(data, "sets.tsv")),
                     load_targets(os.path.join(data, "targets.tsv")))
    except OSError as error:
        raise TableError(str(error)) from None


def named_pictures(table):
    """Every picture path the card table names, sorted: fronts, code pictures, tabs, target pictures."""
    paths = set()
    for card in table.cards:
        paths.add(card.front)
        paths.update(card.pictures.values())
    for card_set in table.sets:
        paths.update((card_set.tab_on, card_set.tab_off))
    for target in table.targets:
        paths.update(target.settings[s] for s in ("onButton", "plainButton", "inputNumberImage"))
    return sorted(paths)
