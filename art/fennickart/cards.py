"""Card fronts (picture and caption) and code pictures (the card backs)."""

from PIL import Image, ImageDraw

from . import fonts, icons, palette
from .catalogue import CARD_H, CARD_W
from .palette import CODE_BACK, CODE_SCREEN, INK, WHITE
from .svg import Svg

STRIP_TOP = 188            # the white caption strip runs from here to the card's bottom edge
CAPTION_Y = 213            # middle of the caption line
CAPTION_SIZE = 32
CAPTION_MAX_W = 292        # keeps clear of the turn mark in the bottom-right corner
TURN_MARK = (372, 212, 11)
LOOP_BAR = 21              # width of the bracket bar of loop cards

CODE_SIZE = 40             # 5 pixels per dot of the 8-dot board font
CODE_ADVANCE = CODE_SIZE // 2
CODE_LINE = CODE_SIZE      # lines follow each other without a gap, as on the board's screen
TARGET_TAG = (94, 110, 134, 255)


def _card_body(svg, fill, shadow=0.22):
    svg.rect(3, 7, CARD_W - 6, CARD_H - 8, rx=28, fill=INK, fill_opacity=shadow)
    return svg.clip(f'<rect x="3" y="3" width="{CARD_W - 6}" height="{CARD_H - 8}" rx="28"/>')


def _icon(svg, card, fam):
    name, _, arg = card.icon.partition(":")
    if name == "lamp_on":
        icons.lamp(svg, True)
    elif name == "lamp_off":
        icons.lamp(svg, False)
    elif name == "clock":
        icons.stopwatch(svg, fam, arg)
    elif name == "loop":
        icons.loop_ring(svg, fam, arg)
    elif name == "loop_end":
        icons.loop_back(svg, fam, arg)
    elif name == "speaker":
        icons.speaker(svg, fam)
    elif name == "car":
        icons.vehicle(svg, fam, arg)
    elif name == "wheel":
        side, value = arg.split(":")
        icons.wheel(svg, fam, side, int(value))
    elif name == "out":
        number, state = arg.split(":")
        icons.output(svg, fam, number, state == "on")
    else:
        raise ValueError(f"no drawing for icon {card.icon}")


def _caption(svg, card, lang, colour):
    text = card.captions[lang]
    left_edge = LOOP_BAR if card.kind.startswith("loop") else 0
    centre = (left_edge + TURN_MARK[0] - TURN_MARK[2] - 6) / 2 if left_edge else CARD_W / 2
    if "#" not in text:
        size = fonts.fit_size(text, CAPTION_MAX_W - left_edge, CAPTION_SIZE)
        svg.centred_text(centre, CAPTION_Y, text, size, fill=colour)
        return
    # An input card: the small number's box sits inside the caption.
    _, small, _ = card.layouts["jam"]
    box = small.pixels()
    icons.display(svg, box, rx=5, bezel=0)
    before, after = (part.strip() for part in text.split("#", 1))
    gap = 9
    room_before = box[0] - gap - (left_edge + 12)
    room_after = TURN_MARK[0] - TURN_MARK[2] - 16 - (box[2] + gap)
    size = min([fonts.fit_size(part, room, CAPTION_SIZE)
                for part, room in ((before, room_before), (after, room_after)) if part])
    baseline = fonts.baseline_for_centre((box[1] + box[3]) / 2, size)
    if before:
        svg.text(box[0] - gap, baseline, before, size, fill=colour, anchor="end")
    if after:
        svg.text(box[2] + gap, baseline, after, size, fill=colour, anchor="start")


def front(card, lang):
    """The card's front: colour of its kind, a large picture and a short caption."""
    svg = Svg(CARD_W, CARD_H)
    draw_front(svg, card, lang)
    return svg


def place_front(svg, card, lang, cx, cy, scale, angle=0):
    """A card front drawn into another picture, centred at (cx, cy)."""
    with svg.group(transform=f"translate({cx} {cy}) rotate({angle}) scale({scale}) "
                             f"translate({-CARD_W / 2} {-CARD_H / 2})"):
        draw_front(svg, card, lang)


def draw_front(svg, card, lang):
    fam = palette.family(card.kind)
    clip = _card_body(svg, fam.base)
    loop_start, loop_end = card.kind == "loop_start", card.kind == "loop_end"
    with svg.group(clip_path=clip):
        svg.rect(0, 0, CARD_W, CARD_H, fill=svg.linear([(0, fam.light), (0.8, fam.base)]))
        svg.circle(338, 26, 96, fill=WHITE, fill_opacity=0.13)
        svg.circle(30, 176, 74, fill=WHITE, fill_opacity=0.09)
        # Loop pairs are brackets: the start card opens at the top, the end card closes at the bottom.
        if loop_start:
            svg.rect(0, 0, CARD_W, 19, fill=fam.dark)
        if loop_start or loop_end:
            svg.rect(0, 0, LOOP_BAR, CARD_H, fill=fam.dark)
        svg.rect(0, STRIP_TOP, CARD_W, CARD_H, fill=fam.dark if loop_end else WHITE)
        svg.rect(0, STRIP_TOP, CARD_W, 3, fill=fam.dark, fill_opacity=0.3)
    svg.rect(4.5, 4.5, CARD_W - 9, CARD_H - 11, rx=26.5, fill="none", stroke=fam.dark, stroke_width=3)
    _icon(svg, card, fam)
    text_colour = WHITE if loop_end else INK
    _caption(svg, card, lang, text_colour)
    # No turn mark here: the tray's cards do not turn; the editor puts its
    # own mark on the cards on the field.


# --- code pictures ------------------------------------------------------------------

def back_svg(card, target):
    """The dark screen the code is written on, before the text goes on."""
    fam = palette.family(card.kind)
    svg = Svg(CARD_W, CARD_H)
    clip = _card_body(svg, CODE_BACK, shadow=0.3)
    with svg.group(clip_path=clip):
        svg.rect(0, 0, CARD_W, CARD_H, fill=CODE_BACK)
        svg.rect(0, 0, CARD_W, 15, fill=fam.base)
        svg.rect(0, 15, CARD_W, 3, fill=fam.dark)
    svg.rect(14, 28, CARD_W - 28, CARD_H - 48, rx=14, fill=CODE_SCREEN)
    svg.rect(4.5, 4.5, CARD_W - 9, CARD_H - 11, rx=26.5, fill="none", stroke=fam.dark, stroke_width=3)
    if card.is_input:
        left, top, right, bottom = card.layouts[target][2].pixels(mirrored=True)
        # The turned number label lands here; a faint cursor-like field marks it.
        svg.rect(left, top, right - left, bottom - top, rx=4, fill="#263447")
    icons.turn_mark(svg, *TURN_MARK, colour="#5E6E86", width=4)
    return svg


def code_layout(card, target):
    """(x, y, text) of each run of code text, readable way round, in picture pixels."""
    lines = card.codes[target].split("\n")
    if card.is_input:
        left, top, right, bottom = card.layouts[target][2].pixels(mirrored=True)
        row = next(n for n, line in enumerate(lines) if "@" in line)
        before, after = lines[row].split("@", 1)
        start = left - len(before) * CODE_ADVANCE
        row_top = (top + bottom) // 2 - CODE_LINE // 2
        runs = []
        for n, line in enumerate(lines):
            y = row_top + (n - row) * CODE_LINE
            if n == row:
                runs.append((start, y, before))
                if after:
                    runs.append((right, y, after))
            else:
                runs.append((start, y, line))
        return runs
    width = max(len(line) for line in lines) * CODE_ADVANCE
    x = (CARD_W - width) // 2
    y0 = CARD_H // 2 - len(lines) * CODE_LINE // 2
    return [(x, y0 + n * CODE_LINE, line) for n, line in enumerate(lines)]


def write_code(image, card, target):
    """Writes the code in the board font without smoothing, then mirrors the picture.

    The back is seen after the card turns about its vertical axis, which
    mirrors it; storing it mirrored makes it read the right way round then.
    """
    draw = ImageDraw.Draw(image)
    draw.fontmode = "1"
    colour = palette.JAM_TEXT if target == "jam" else palette.LATTE_TEXT
    font = fonts.board(CODE_SIZE)
    # Which code this is, small and dim in the corner, for whoever reads the listing.
    draw.text((30, 36), target, font=fonts.board(16), fill=TARGET_TAG)
    for x, y, text in code_layout(card, target):
        if x < 14 or x + len(text) * CODE_ADVANCE > CARD_W - 14:
            raise ValueError(f"code of {card.name} ({target}) does not fit the card")
        draw.text((x, y), text, font=font, fill=colour)
    return image.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
