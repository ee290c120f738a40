"""Contact sheets for looking the pictures over.

contact-sheet.png shows every picture at its size in points (half its pixels,
as on a standard screen) with its name. turned-preview.png shows every card
the way the application shows it: the front, and the back after the turn,
with sample numbers on the input cards drawn from the digit strips.
"""

import os

from PIL import Image, ImageDraw

from . import fonts
from .catalogue import CARD_H, CARD_W, SCALE, TARGETS

BACKGROUND = (236, 242, 247, 255)
LABEL = (43, 58, 85, 255)
MARGIN = 20


def _checker(size, dark=False):
    w, h = size
    light, shade = ((40, 48, 60, 255), (58, 68, 82, 255)) if dark else ((255, 255, 255, 255), (222, 226, 232, 255))
    tile = Image.new("RGBA", (w, h), light)
    draw = ImageDraw.Draw(tile)
    for y in range(0, h, 8):
        for x in range(0, w, 8):
            if (x // 8 + y // 8) % 2:
                draw.rectangle((x, y, x + 7, y + 7), fill=shade)
    return tile


def _thumbnail(image, max_scale, box, dark):
    w, h = image.size
    scale = min(max_scale, box[0] / w, box[1] / h)
    size = (max(1, round(w * scale)), max(1, round(h * scale)))
    thumb = image.resize(size, Image.LANCZOS) if size != image.size else image
    backdrop = _checker(size, dark)
    backdrop.alpha_composite(thumb)
    return backdrop


class Layout:
    def __init__(self, columns, cell, picture_box, max_scale):
        self.columns = columns
        self.cell_w, self.cell_h = cell
        self.picture_box = picture_box
        self.max_scale = max_scale


# Pictures at their size in points, as on a standard screen.
POINTS = Layout(6, (270, 190), (250, 150), 1.0 / SCALE)
# Cards at full size, to check the code and number boxes dot for dot.
FULL = Layout(4, (420, 292), (400, 240), 1.0)


def _grid(items, layout, dark_sections=()):
    """items: list of (section, label, image) in order; returns the sheet image."""
    title_font, label_font = fonts.caption(24), fonts.caption(13, bold=False)
    sections = []
    for section, label, image in items:
        if not sections or sections[-1][0] != section:
            sections.append((section, []))
        sections[-1][1].append((label, image))
    rows = lambda entries: (len(entries) + layout.columns - 1) // layout.columns  # noqa: E731
    height = MARGIN + sum(44 + rows(entries) * layout.cell_h + 12 for _, entries in sections)
    sheet = Image.new("RGBA", (MARGIN * 2 + layout.columns * layout.cell_w, height), BACKGROUND)
    draw = ImageDraw.Draw(sheet)
    y = MARGIN
    for section, entries in sections:
        draw.text((MARGIN, y + 6), section, font=title_font, fill=LABEL)
        y += 44
        for n, (label, image) in enumerate(entries):
            cx = MARGIN + (n % layout.columns) * layout.cell_w
            cy = y + (n // layout.columns) * layout.cell_h
            thumb = _thumbnail(image, layout.max_scale, layout.picture_box, section in dark_sections)
            px = cx + (layout.cell_w - thumb.width) // 2
            py = cy + (layout.picture_box[1] - thumb.height) // 2 + 4
            sheet.alpha_composite(thumb, (px, py))
            draw.rectangle((px - 1, py - 1, px + thumb.width, py + thumb.height), outline=(190, 200, 212, 255))
            for k, line in enumerate(label.split("\n")):
                draw.text((cx + layout.cell_w // 2, cy + layout.picture_box[1] + 16 + k * 16), line,
                          font=label_font, fill=LABEL, anchor="mm")
        y += rows(entries) * layout.cell_h + 12
    return sheet


def contact_sheet(pictures, resources, out_path):
    items = []
    for pic in pictures:
        image = Image.open(os.path.join(resources, pic.path)).convert("RGBA")
        label = f"{pic.path}\n{image.width} x {image.height}"
        items.append((pic.section, label, image))
    sheet = _grid(items, POINTS, dark_sections=("Digit strips",))
    sheet.save(out_path, "PNG")


# --- the cards as the application shows them ------------------------------------------

def _atlas_label(strip_path, text, cell_points):
    """A number label drawn from a '.', '/', '0'...'9' strip, at picture pixels."""
    strip = Image.open(strip_path).convert("RGBA")
    cw, ch = cell_points[0] * SCALE, cell_points[1] * SCALE
    label = Image.new("RGBA", (max(1, cw * len(text)), ch), (0, 0, 0, 0))
    for n, char in enumerate(text):
        k = "./0123456789".index(char)
        label.alpha_composite(strip.crop((k * cw, 0, (k + 1) * cw, ch)), (n * cw, 0))
    return label


def _place_label(image, label, box, mirror=False):
    """Fits label into box (points, centre offset, y up) like the application, optionally mirrored."""
    scale = min(box.w * SCALE / label.width, box.h * SCALE / label.height)
    size = (max(1, round(label.width * scale)), max(1, round(label.height * scale)))
    fitted = label.resize(size, Image.LANCZOS)
    if mirror:
        fitted = fitted.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    cx = CARD_W / 2 + box.x * SCALE
    cy = CARD_H / 2 - box.y * SCALE
    image.alpha_composite(fitted, (round(cx - size[0] / 2), round(cy - size[1] / 2)))


def _back_number(value, multiplier):
    n = round(float(value) * multiplier)
    return str(n)


# The number shown on each input card of the preview; a card not listed shows 3.
SAMPLES = {"wait_any": "3", "loop_any_start": "4"}


def turned_preview(card_list, resources, out_path):
    items = []
    res = lambda p: os.path.join(resources, p)  # noqa: E731
    for card in card_list:
        front = Image.open(res(card.front)).convert("RGBA")
        label = card.name
        if card.is_input:
            value = SAMPLES.get(card.name, "3")
            big, small, _ = card.layouts["jam"]
            _place_label(front, _atlas_label(res("res/r_input_num_jam_l.png"), value, (24, 36)), big)
            _place_label(front, _atlas_label(res("res/r_input_num_jam_s.png"), value, (12, 18)), small)
            label += f" = {value}"
        items.append(("Card fronts", label, front))
    for target in TARGETS:
        strip = res(f"res/r_input_num_{target}_l.png")
        for card in card_list:
            stored = Image.open(res(card.backs[target])).convert("RGBA")
            label = card.name
            if card.is_input:
                value = SAMPLES.get(card.name, "3")
                number = _back_number(value, card.multipliers[target])
                _place_label(stored, _atlas_label(strip, number, (24, 36)), card.layouts[target][2], mirror=True)
                label += f" = {value} -> {number}"
            # Turning the card about its vertical axis mirrors what is stored.
            items.append((f"Backs after the turn, {target}", label, stored.transpose(Image.Transpose.FLIP_LEFT_RIGHT)))
    sheet = _grid(items, FULL)
    sheet.save(out_path, "PNG")
