"""Every picture of the screens that is not a card: rows, buttons, tabs, panels, dialogs."""

from PIL import Image

from . import cards as card_art
from . import fonts, icons, palette
from .palette import (APP_BLUE, APP_BLUE_DARK, APP_BLUE_DEEP, CORAL, GREEN, GREEN_DARK, GREY_DARK, INK, PINK,
                      PINK_DARK, RED, RED_DARK, WHITE)
from .svg import Svg, polar, rounded_rect_path

SET_TAB_CAPTIONS = {
    "basic": {"ja": "きほん", "en": "basic"},
    "paprika": {"ja": "パプリカ", "en": "paprika"},
    "full": {"ja": "ぜんぶ", "en": "full"},
}
PLAY_CAPTIONS = {"ja": "うごかす", "en": "run"}
STOP_CAPTIONS = {"ja": "とめる", "en": "stop"}


def _shadow(svg, x, y, w, h, rx, dy=5, opacity=0.22, blur=3):
    svg.rect(x, y + dy, w, h, rx=rx, fill=INK, fill_opacity=opacity, filter=svg.blur(blur) if blur else None)


def _round_button(svg, cx, cy, r, top, bottom, ring=WHITE):
    svg.circle(cx, cy + 4, r + 2, fill=INK, fill_opacity=0.25, filter=svg.blur(3))
    svg.circle(cx, cy, r, fill=svg.linear([(0, top), (1, bottom)]), stroke=ring, stroke_width=max(4, r * 0.08))
    svg.ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.32, fill=WHITE, fill_opacity=0.18)


# --- field rows -------------------------------------------------------------------

def field_slot():
    """The place of one card in a row; a card attaches 5 points from its left edge."""
    svg = Svg(480, 260)
    # A card covers 10..410 x 10..250; a taken slot is tinted dark, so only the thin
    # outer ring then shows, as a frame around the card.
    svg.rect(7.5, 7.5, 405, 245, rx=31, fill="#F1F8FC", stroke="#CFE4F0", stroke_width=3)
    svg.rect(20, 20, 380, 220, rx=22, fill="none", stroke="#C2DEEE", stroke_width=4, stroke_dasharray="16 10")
    svg.circle(210, 130, 30, fill="none", stroke="#CFE6F2", stroke_width=6)
    icons.plus_mark(svg, 210, 130, 34, colour="#CFE6F2", width=7)
    return svg


def field_number_tile():
    """The row's number plate; the line number is drawn on its right half."""
    svg = Svg(140, 260)
    svg.rect(6, 6, 128, 248, rx=24, fill=svg.linear([(0, "#E9F7FD"), (1, "#D2ECF8")]), stroke="#A8D8EC",
             stroke_width=3)
    return svg


def row_button(add):
    svg = Svg(72, 72)
    top, bottom = ("#5BD27A", GREEN_DARK) if add else ("#FF7A72", RED_DARK)
    _round_button(svg, 36, 34, 30, top, bottom)
    (icons.plus_mark if add else icons.minus_mark)(svg, 36, 34, 38, width=9)
    return svg


def history_button(redo):
    """Undo (an arrow turning back to the left) and redo (its mirror image); no words."""
    svg = Svg(96, 96)
    _round_button(svg, 48, 46, 40, "#7FD0F2", APP_BLUE_DEEP)

    def x(v):
        return 96 - v if redo else v

    svg.path(f"M{x(38)},36 L{x(58)},36 A17,17 0 0 1 {x(58)},70 L{x(40)},70" if not redo else
             f"M{x(38)},36 L{x(58)},36 A17,17 0 0 0 {x(58)},70 L{x(40)},70",
             fill="none", stroke=WHITE, stroke_width=9, stroke_linecap="round", stroke_linejoin="round")
    svg.polygon([(x(22), 36), (x(42), 22), (x(42), 50)], fill=WHITE, stroke=WHITE, stroke_width=3,
                stroke_linejoin="round")
    return svg


def card_flick():
    svg = Svg(64, 64)
    svg.circle(32, 32, 29, fill=INK, fill_opacity=0.8, stroke=WHITE, stroke_width=3)
    icons.turn_mark(svg, 32, 32, 14, colour=WHITE, width=5)
    return svg


def card_count_badge():
    """A speech bubble pointing at the tray card; its count is drawn in white on it."""
    svg = Svg(80, 80)
    svg.polygon([(52, 26), (77, 40), (52, 54)], fill=WHITE, stroke=WHITE, stroke_width=8, stroke_linejoin="round")
    svg.circle(31, 40, 30, fill=WHITE)
    svg.polygon([(52, 29), (72, 40), (52, 51)], fill=CORAL, stroke=CORAL, stroke_width=2, stroke_linejoin="round")
    svg.circle(31, 40, 25, fill=svg.linear([(0, "#FF9A7E"), (1, "#F0603E")]))
    return svg


# --- tray ---------------------------------------------------------------------------

def set_tab(name, on, lang):
    svg = Svg(170, 86)
    shape = rounded_rect_path(3, 8, 164, 78, tl=22, tr=22)
    if on:
        svg.path(shape, fill=WHITE)
        svg.rect(28, 14, 114, 6, rx=3, fill=APP_BLUE)
        colour, size = APP_BLUE_DEEP, 32
    else:
        svg.path(shape, fill=svg.linear([(0, "#5CC0E2"), (1, "#3EA6CD")]))
        svg.rect(3, 80, 164, 6, fill="#2F93BC")
        colour, size = WHITE, 30
    text = SET_TAB_CAPTIONS[name][lang]
    size = fonts.fit_size(text, 146, size)
    svg.centred_text(85, 50, text, size, fill=colour)
    return svg


def tray_arrow(up):
    svg = Svg(400, 60)
    stops = [(0, WHITE, 0.95), (1, WHITE, 0)] if up else [(0, WHITE, 0), (1, WHITE, 0.95)]
    svg.rect(0, 0, 400, 60, fill=svg.linear(stops))
    svg.rect(148, 10, 104, 40, rx=20, fill=APP_BLUE, stroke=WHITE, stroke_width=3)
    icons.chevron(svg, 200, 30, 34, up=up, width=8)
    return svg


# --- right panel ------------------------------------------------------------------

def player_panel():
    svg = Svg(300, 1536)
    svg.rect(0, 0, 300, 1536, fill=svg.linear([(0, "#F3FBFE"), (1, "#DDF1FA")]))
    for row in range(26):
        for col in range(5):
            x = 30 + col * 60 + (30 if row % 2 else 0)
            y = 30 + row * 60
            if x < 300:
                svg.circle(x, y, 5, fill=APP_BLUE, fill_opacity=0.16)
    _shadow(svg, 22, 420, 256, 736, 44, blur=6)
    svg.rect(22, 420, 256, 736, rx=44, fill=WHITE, stroke="#BFE4F3", stroke_width=5)
    svg.rect(104, 438, 92, 10, rx=5, fill="#D9F0F9")
    icons.strawberry(svg, 150, 1262, 52)
    icons.sparkle(svg, 92, 1212, 14, colour=APP_BLUE, opacity=0.7)
    icons.sparkle(svg, 214, 1300, 10, colour=APP_BLUE, opacity=0.7)
    return svg


def play_button(lang):
    svg = Svg(220, 220)
    _round_button(svg, 110, 108, 100, "#5FD77F", GREEN_DARK)
    svg.polygon([(88, 48), (88, 128), (152, 88)], fill=WHITE, stroke=WHITE, stroke_width=14, stroke_linejoin="round")
    text = PLAY_CAPTIONS[lang]
    svg.centred_text(110, 160, text, fonts.fit_size(text, 150, 32), fill=WHITE)
    return svg


def stop_button(lang):
    svg = Svg(180, 180)
    _round_button(svg, 90, 88, 82, "#FF7A72", RED_DARK)
    svg.rect(64, 36, 52, 52, rx=9, fill=WHITE)
    text = STOP_CAPTIONS[lang]
    svg.centred_text(90, 128, text, fonts.fit_size(text, 120, 28), fill=WHITE)
    return svg


def _jam_jar(svg, cx, cy):
    svg.rect(cx - 23, cy - 12, 46, 40, rx=12, fill=palette.JAM.base, stroke=INK, stroke_width=4)
    svg.rect(cx - 26, cy - 26, 52, 15, rx=5, fill="#F6C344", stroke=INK, stroke_width=4)
    svg.circle(cx, cy + 8, 12, fill=WHITE)
    icons.strawberry(svg, cx, cy + 10, 11)
    svg.ellipse(cx - 13, cy + 2, 3, 7, fill=WHITE, fill_opacity=0.7)


def _latte_cup(svg, cx, cy):
    svg.path(f"M{cx + 20},{cy - 4} q18,0 18,14 q0,14 -20,14", fill="none", stroke=INK, stroke_width=5)
    svg.path(f"M{cx - 26},{cy - 12} H{cx + 24} L{cx + 18},{cy + 26} Q{cx + 16},{cy + 30} {cx + 11},{cy + 30} "
             f"H{cx - 13} Q{cx - 18},{cy + 30} {cx - 20},{cy + 26} Z", fill="#FFF4E6", stroke=INK, stroke_width=4,
             stroke_linejoin="round")
    svg.ellipse(cx - 1, cy - 12, 25, 6, fill=palette.LATTE.light, stroke=INK, stroke_width=3)
    for dx in (-9, 7):
        svg.path(f"M{cx + dx},{cy - 22} q-6,-7 0,-13 q6,-6 0,-13", fill="none", stroke=INK, stroke_width=3,
                 stroke_linecap="round", stroke_opacity=0.6)


def target_button(target, on):
    fam = palette.JAM if target == "jam" else palette.LATTE
    svg = Svg(240, 120)
    _shadow(svg, 6, 6, 228, 106, 53, dy=4, blur=2)
    if on:
        svg.rect(6, 6, 228, 106, rx=53, fill=svg.linear([(0, fam.light), (0.9, fam.base)]), stroke=WHITE,
                 stroke_width=6)
        svg.rect(3, 3, 234, 112, rx=56, fill="none", stroke=fam.dark, stroke_width=3)
        badge, colour = WHITE, WHITE
    else:
        svg.rect(6, 6, 228, 106, rx=53, fill=WHITE, stroke=fam.light, stroke_width=6)
        badge, colour = "#F4F1EE", fam.dark
    svg.circle(64, 59, 42, fill=badge, stroke=fam.dark if on else fam.light, stroke_width=3)
    (_jam_jar if target == "jam" else _latte_cup)(svg, 64, 58)
    svg.centred_text(164, 58, target, 44 if target == "jam" else 40, fill=colour)
    return svg


def back_button_backdrop():
    svg = Svg(300, 180)
    svg.path(rounded_rect_path(0, 0, 300, 180, bl=64), fill=APP_BLUE)
    svg.path(rounded_rect_path(10, 0, 290, 170, bl=56), fill="none", stroke=WHITE, stroke_width=2,
             stroke_opacity=0.5)
    return svg


def back_button():
    """Back to the list of programs: an arrow towards a little grid of saved programs."""
    svg = Svg(220, 140)
    _shadow(svg, 8, 8, 204, 122, 32, blur=2)
    svg.rect(8, 8, 204, 122, rx=32, fill=WHITE, stroke=APP_BLUE_DARK, stroke_width=5)
    icons.fat_arrow(svg, "M104,69 H72", (72, 69), (-1, 0), width=20, head=(28, 46), fill=APP_BLUE_DEEP,
                    outline=APP_BLUE_DEEP, ow=1)
    colours = [palette.KINDS[k].base for k in ("led", "wait", "loop", "vehicle")]
    for n, colour in enumerate(colours):
        x = 118 + (n % 2) * 38
        y = 34 + (n // 2) * 38
        svg.rect(x, y, 32, 32, rx=8, fill=colour, stroke=INK, stroke_width=3)
    return svg


def trash(lit):
    svg = Svg(180, 180)
    if lit:
        svg.circle(90, 92, 78, fill="#FF6B6B", fill_opacity=0.55, filter=svg.blur(10))
        svg.circle(90, 92, 70, fill=WHITE, stroke=RED, stroke_width=6)
        icons.trash_can(svg, 90, 94, 62, body="#FF8A80", lid_open=True)
    else:
        svg.circle(90, 92, 70, fill=WHITE, fill_opacity=0.92, stroke="#9FB3C8", stroke_width=5)
        icons.trash_can(svg, 90, 96, 62, body="#B7C6D6")
    return svg


# --- settings bar -----------------------------------------------------------------

def port_icon():
    """A USB plug on the blue bar: where the board is connected."""
    svg = Svg(160, 80)
    svg.path("M6,54 C22,54 22,40 42,40", fill="none", stroke=INK, stroke_width=13, stroke_linecap="round")
    svg.path("M6,54 C22,54 22,40 42,40", fill="none", stroke=WHITE, stroke_width=7, stroke_linecap="round")
    svg.rect(102, 26, 46, 28, rx=3, fill="#E3EAF1", stroke=INK, stroke_width=4)
    svg.rect(114, 34, 9, 7, fill=INK)
    svg.rect(129, 34, 9, 7, fill=INK)
    svg.rect(38, 16, 68, 48, rx=12, fill=WHITE, stroke=INK, stroke_width=4)
    # the USB trident
    blue = APP_BLUE_DEEP
    svg.path("M52,40 H92 M62,40 L70,29 H80 M66,40 L74,51 H82", fill="none", stroke=blue, stroke_width=3.5,
             stroke_linecap="round", stroke_linejoin="round")
    svg.polygon([(90, 35), (98, 40), (90, 45)], fill=blue)
    svg.circle(52, 40, 4, fill=blue)
    svg.rect(79, 26, 6, 6, fill=blue)
    svg.circle(83, 51, 3.5, fill=blue)
    return svg


def port_field():
    svg = Svg(800, 80)
    svg.rect(2, 4, 796, 72, rx=36, fill=WHITE, stroke=APP_BLUE_DEEP, stroke_width=4)
    svg.rect(20, 10, 740, 8, rx=4, fill="#E8F3F9")
    icons.chevron(svg, 726, 40, 24, up=False, colour=APP_BLUE_DARK, width=6)
    return svg


def reload_spinner():
    svg = Svg(60, 60)
    svg.circle(30, 30, 28, fill=WHITE, stroke=APP_BLUE_DARK, stroke_width=3)
    for a0 in (-60, 120):
        icons.arc_arrow(svg, 30, 30, 14, a0, a0 + 120, width=5, head=(8, 13), fill=APP_BLUE_DEEP,
                        outline=APP_BLUE_DEEP, ow=0.5)
    return svg


def loading_spinner():
    """Eight dots shrinking around a ring: each 45 degree step looks like a chase."""
    svg = Svg(160, 160)
    colours = [palette.KINDS[k].base for k in ("led", "output", "sound", "loop", "wait", "vehicle")]
    for k in range(8):
        x, y = polar(80, 80, 56, -90 + 45 * k)
        r = 19 - k * 1.7
        svg.circle(x, y, r + 4, fill=WHITE)
        svg.circle(x, y, r, fill=colours[k % len(colours)])
    return svg


def settings_tab_backdrop():
    svg = Svg(240, 80)
    svg.path(rounded_rect_path(0, 0, 240, 80, tl=30), fill=APP_BLUE)
    return svg


def settings_tab(opens=True):
    """The settings tab; its arrow points the way the bar will go when tapped."""
    svg = Svg(200, 60)
    svg.rect(4, 4, 192, 52, rx=26, fill=svg.linear([(0, "#4DB7DE"), (1, APP_BLUE_DARK)]), stroke=WHITE,
             stroke_width=3)
    icons.gear(svg, 62, 30, 18, WHITE, APP_BLUE_DARK)
    icons.chevron(svg, 132, 30, 26, up=opens, width=6)
    return svg


# --- program list -----------------------------------------------------------------

def new_program(cards, lang="ja"):
    """The tile that starts a new program: a fresh hand of cards and a big plus."""
    svg = Svg(570, 570)
    svg.rect(12, 16, 546, 546, rx=64, fill=INK, fill_opacity=0.15, filter=svg.blur(4))
    svg.rect(10, 10, 550, 550, rx=64, fill=svg.linear([(0, "#FFF9E0"), (1, "#FFE7A3")]), stroke="#F2C14E",
             stroke_width=8)
    card_art.place_front(svg, cards["led1"], lang, 178, 214, 0.56, -14)
    card_art.place_front(svg, cards["pap_forward"], lang, 392, 214, 0.56, 14)
    card_art.place_front(svg, cards["wait3"], lang, 285, 250, 0.6)
    _round_button(svg, 285, 442, 70, "#5FD77F", GREEN_DARK)
    icons.plus_mark(svg, 285, 442, 76, width=19)
    icons.sparkle(svg, 96, 430, 24, colour="#F2A93B")
    icons.sparkle(svg, 474, 420, 18, colour="#F2A93B")
    icons.sparkle(svg, 480, 70, 22, colour=WHITE)
    return svg


def program_frame():
    """The frame around a saved program's picture (285 points square inside), like the new-program tile's."""
    svg = Svg(600, 600)
    outer = "M64,2 H536 Q598,2 598,64 V536 Q598,598 536,598 H64 Q2,598 2,536 V64 Q2,2 64,2 Z"
    inner = "M15,15 V585 H585 V15 Z"
    svg.path(outer + " " + inner, fill="#F2C14E", fill_rule="evenodd")
    svg.rect(15, 15, 570, 570, fill="none", stroke="#FFF9E0", stroke_width=3)
    return svg


def selected_frame():
    svg = Svg(640, 1120)
    svg.rect(14, 14, 612, 1092, rx=48, fill="none", stroke=CORAL, stroke_width=18, stroke_opacity=0.45,
             filter=svg.blur(6))
    svg.rect(14, 14, 612, 1092, rx=48, fill="none", stroke=CORAL, stroke_width=12)
    svg.rect(26, 26, 588, 1068, rx=38, fill=CORAL, fill_opacity=0.07)
    svg.circle(572, 70, 50, fill=CORAL, stroke=WHITE, stroke_width=7)
    icons.check_mark(svg, 572, 72, 58, width=13)
    return svg


def delete_mode_button(delete):
    svg = Svg(320, 120)
    _shadow(svg, 8, 8, 304, 104, 52, blur=2)
    top, bottom = ("#FF7A72", RED_DARK) if delete else ("#B7C4D3", GREY_DARK)
    svg.rect(8, 8, 304, 104, rx=52, fill=svg.linear([(0, top), (1, bottom)]), stroke=WHITE, stroke_width=6)
    if delete:
        icons.trash_can(svg, 160, 62, 40, body=WHITE, line=WHITE, detail=RED)
    else:
        # back the way we came: nothing is deleted
        svg.path("M118,80 H158 Q190,80 190,56 Q190,32 158,32 H142", fill="none", stroke=WHITE, stroke_width=13,
                 stroke_linecap="round", stroke_linejoin="round")
        svg.polygon([(144, 12), (114, 32), (144, 52)], fill=WHITE, stroke=WHITE, stroke_width=6,
                    stroke_linejoin="round")
    return svg


def title_entry_back():
    svg = Svg(600, 428)
    _shadow(svg, 8, 8, 584, 410, 40, blur=4)
    svg.rect(8, 8, 584, 410, rx=40, fill=WHITE, stroke=APP_BLUE_DARK, stroke_width=6)
    svg.path("M60,286 H540", stroke="#CDE9F5", stroke_width=5, stroke_linecap="round", stroke_dasharray="2 14")
    with svg.group(transform="rotate(40 514 88)"):
        svg.rect(496, 40, 36, 86, rx=6, fill="#FFC43A", stroke=INK, stroke_width=4)
        svg.rect(496, 40, 36, 18, rx=6, fill=PINK, stroke=INK, stroke_width=4)
        svg.path("M496,126 L514,158 L532,126 Z", fill="#FBE3C4", stroke=INK, stroke_width=4, stroke_linejoin="round")
        svg.path("M508,147 L514,158 L520,147 Z", fill=INK)
    return svg


# --- alert dialog -----------------------------------------------------------------

def alert_window():
    svg = Svg(1200, 720)
    svg.rect(10, 18, 1180, 696, rx=56, fill=INK, fill_opacity=0.25, filter=svg.blur(6))
    svg.rect(8, 8, 1184, 696, rx=56, fill=svg.linear([(0, "#FFA3C2"), (1, PINK_DARK)]), stroke=WHITE,
             stroke_width=8)
    svg.rect(48, 40, 1104, 436, rx=36, fill="#FFF7FA", stroke="#FFD1E0", stroke_width=4)
    for x, y, r in ((40, 520, 16), (1160, 520, 16), (600, 672, 10), (56, 668, 12), (1144, 668, 12)):
        icons.sparkle(svg, x, y, r, colour=WHITE, opacity=0.85)
    return svg


def alert_button(ok):
    svg = Svg(400, 140)
    _shadow(svg, 10, 10, 380, 120, 60, blur=3)
    top, bottom = ("#5FD77F", GREEN_DARK) if ok else ("#B7C4D3", GREY_DARK)
    svg.rect(10, 10, 380, 120, rx=60, fill=svg.linear([(0, top), (1, bottom)]), stroke=WHITE, stroke_width=8)
    if ok:
        icons.check_mark(svg, 140, 72, 64, width=14)
        svg.centred_text(236, 70, "OK", 60, fill=WHITE)
    else:
        icons.cross_mark(svg, 200, 70, 72, width=16)
    return svg


def board_and_cable():
    """The board with its USB cable and plug, for messages about the connection."""
    svg = Svg(360, 360)
    # The board: a green circuit card with its chip, its lamp and a strawberry.
    svg.rect(34, 58, 212, 160, rx=14, fill=INK, fill_opacity=0.22, filter=svg.blur(4))
    svg.rect(28, 48, 212, 160, rx=14, fill=svg.linear([(0, "#4FC46B"), (1, GREEN_DARK)]), stroke=INK,
             stroke_width=5)
    for x, y in ((44, 64), (224, 64), (44, 192), (224, 192)):
        svg.circle(x, y, 7, fill="#F2E6A6", stroke=INK, stroke_width=3)
    svg.rect(88, 92, 84, 62, rx=6, fill="#2E3440", stroke=INK, stroke_width=4)
    for i in range(6):
        svg.line(96 + i * 14, 92, 96 + i * 14, 80, stroke="#C8CED6", stroke_width=5)
        svg.line(96 + i * 14, 154, 96 + i * 14, 166, stroke="#C8CED6", stroke_width=5)
    svg.circle(200, 96, 12, fill="#FF5A5A", stroke=INK, stroke_width=4)
    svg.circle(196, 92, 4, fill=WHITE, fill_opacity=0.8)
    icons.strawberry(svg, 66, 126, 30)
    # The socket on the board's right edge, and the cable curling down to its plug.
    svg.rect(226, 110, 30, 36, rx=5, fill="#C8CED6", stroke=INK, stroke_width=4)
    svg.path("M256,128 C312,128 318,200 276,236 C236,270 252,316 300,318", fill="none", stroke=INK,
             stroke_width=16, stroke_linecap="round")
    svg.path("M256,128 C312,128 318,200 276,236 C236,270 252,316 300,318", fill="none", stroke="#6B7785",
             stroke_width=9, stroke_linecap="round")
    svg.rect(292, 298, 48, 40, rx=8, fill="#DDE3EA", stroke=INK, stroke_width=5)
    svg.rect(336, 306, 16, 24, rx=3, fill="#AEB8C4", stroke=INK, stroke_width=4)
    icons.sparkle(svg, 322, 264, 14, colour=PINK_DARK, opacity=0.9)
    return svg


# --- plain pictures ---------------------------------------------------------------

def empty():
    return Image.new("RGBA", (4, 4), (0, 0, 0, 0))


def app_icon(cards):
    svg = Svg(256, 256)
    svg.rect(10, 14, 236, 236, rx=56, fill=INK, fill_opacity=0.25, filter=svg.blur(4))
    svg.rect(8, 8, 240, 240, rx=56, fill=svg.linear([(0, "#8EE0F6"), (1, "#3FA9F5")]))
    with svg.group(clip_path=svg.clip('<rect x="8" y="8" width="240" height="240" rx="56"/>')):
        card_art.place_front(svg, cards["loop_3_start"], "ja", 146, 98, 0.42, 12)
        card_art.place_front(svg, cards["led1"], "ja", 116, 150, 0.46, -8)
    icons.strawberry(svg, 204, 200, 34)
    return svg
