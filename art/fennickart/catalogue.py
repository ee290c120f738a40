"""The cards as the pictures need them, read from the card table in cards/data.

The card table is the program's too (cards/cardtable.py reads it for both), so
a picture is drawn under exactly the path the program loads it from.
"""

import os
import sys
from dataclasses import dataclass, field

ART = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ART, "data")
sys.path.insert(0, os.path.join(os.path.dirname(ART), "cards"))

import cardtable  # noqa: E402

TARGETS = cardtable.TARGETS

# Card pictures are drawn at twice the size in points.
SCALE = 2
CARD_W, CARD_H = 200 * SCALE, 120 * SCALE


@dataclass(frozen=True)
class Box(cardtable.Box):
    """A number box of the card table, placed on the picture."""

    def pixels(self, mirrored=False):
        """(left, top, right, bottom) in picture pixels, y down.

        mirrored gives where the box shows once the picture is turned about
        its vertical axis.
        """
        cx = CARD_W / 2 + self.x * SCALE
        if mirrored:
            cx = CARD_W - cx
        cy = CARD_H / 2 - self.y * SCALE
        hw, hh = self.w * SCALE / 2, self.h * SCALE / 2
        return (round(cx - hw), round(cy - hh), round(cx + hw), round(cy + hh))


@dataclass
class Card:
    set: str
    index: int
    name: str
    kind: str
    icon: str
    front: str
    backs: dict
    captions: dict
    codes: dict
    layouts: dict = field(default_factory=dict)   # target -> (big, small, back)
    multipliers: dict = field(default_factory=dict)   # target -> factor of the typed number in the code

    @property
    def is_input(self):
        return bool(self.layouts)


def _box(box):
    return Box(box.x, box.y, box.w, box.h)


def load(data=cardtable.DATA):
    """The cards of the card table in data, in tray order."""
    table = cardtable.load(data)
    return [Card(c.set, c.index, c.name, c.family, c.icon, c.front,
                 dict(c.pictures), dict(c.captions),
                 {t: c.codes[t].text for t in TARGETS},
                 {t: tuple(_box(b) for b in boxes) for t, boxes in c.layouts.items()},
                 {t: c.codes[t].multiplier for t in TARGETS})
            for c in table.cards], table


def named_pictures(table):
    """Every picture the program loads: those the card table names, and the
    screens' own (buttons, panels, strips) from data/screen_pictures.txt."""
    with open(os.path.join(DATA, "screen_pictures.txt"), encoding="utf-8") as src:
        screens = [line.strip() for line in src if line.strip() and not line.startswith("#")]
    return sorted(set(cardtable.named_pictures(table)) | set(screens))
