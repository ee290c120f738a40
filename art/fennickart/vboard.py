"""The board drawn in the editor: its panel, the board itself with its LED and output lamps,
the servo, the speaker, the motor car, and the editor's button that opens the panel.

Sizes are in pixels, twice the points the program places them at; the panel's layout
(screen window, servo, speaker, car track) matches the offsets in simulator/BoardPanel.cpp.
"""

from . import fonts
from .palette import APP_BLUE, APP_BLUE_DARK, APP_BLUE_DEEP, CAR, GLASS, INK, TYRE, WHITE
from .svg import Svg, polar

PANEL_TITLE = {"ja": "バーチャルボード", "en": "Virtual board"}
BUTTON_CAPTION = {"ja": "ボード", "en": "board"}
PCB = "#1F8A5B"
PCB_DARK = "#14613F"
PAD = "#E8C15A"


def _pcb(svg, x, y, w, h):
    svg.rect(x, y + 6, w, h, rx=22, fill=INK, fill_opacity=0.25, filter=svg.blur(3))
    svg.rect(x, y, w, h, rx=22, fill=svg.linear([(0, "#2AA06B"), (1, PCB)]), stroke=PCB_DARK, stroke_width=5)
    for hx, hy in ((x + 22, y + 22), (x + w - 22, y + 22), (x + 22, y + h - 22), (x + w - 22, y + h - 22)):
        svg.circle(hx, hy, 9, fill="#0F3E29", stroke=PAD, stroke_width=3)


def panel(lang):
    svg = Svg(660, 1120)
    svg.rect(6, 10, 648, 1104, rx=36, fill=INK, fill_opacity=0.25, filter=svg.blur(5))
    svg.rect(4, 4, 652, 1104, rx=36, fill=WHITE, stroke=APP_BLUE_DARK, stroke_width=6)
    svg.rect(4, 4, 652, 64, rx=32, fill=APP_BLUE)
    svg.rect(4, 40, 652, 28, fill=APP_BLUE)
    text = PANEL_TITLE[lang]
    svg.centred_text(310, 38, text, fonts.fit_size(text, 480, 34), fill=WHITE)
    # The board's text screen: 32 x 24 characters of 8 points, inside a bezel.
    svg.rect(56, 360, 548, 420, rx=16, fill="#3A4658")
    svg.rect(66, 370, 528, 400, rx=6, fill="#0B0F16")
    return svg


def track():
    """The floor the motor car drives on; shown only with the motor cards."""
    svg = Svg(420, 318)
    svg.rect(2, 2, 416, 314, rx=20, fill="#EEF7EC", stroke="#BFD9BA", stroke_width=4)
    for gx in range(40, 420, 40):
        svg.line(gx, 8, gx, 310, stroke="#D6E9D2", stroke_width=2)
    for gy in range(40, 318, 40):
        svg.line(8, gy, 412, gy, stroke="#D6E9D2", stroke_width=2)
    return svg


def board():
    svg = Svg(620, 260)
    _pcb(svg, 6, 6, 608, 244)
    # The microcontroller and the connectors along the top.
    svg.rect(300, 40, 120, 80, rx=8, fill="#20262F", stroke="#0B0F16", stroke_width=3)
    for i in range(6):
        svg.rect(306 + i * 19, 30, 8, 12, fill="#C9CED6")
        svg.rect(306 + i * 19, 118, 8, 12, fill="#C9CED6")
    svg.rect(460, 36, 120, 56, rx=6, fill="#C9CED6", stroke="#8D95A1", stroke_width=3)
    svg.rect(470, 46, 100, 36, rx=4, fill="#5C6572")
    # The LED's place: it lights over this.
    svg.circle(110, 130, 24, fill="#F4F4F4", fill_opacity=0.35, stroke=PAD, stroke_width=4)
    svg.circle(110, 130, 14, fill="#E8E4D8")
    svg.centred_text(110, 184, "LED", 24, fill=WHITE)
    # The six outputs: a lamp over each pad, numbered.
    for i in range(6):
        x = 250 + i * 60
        svg.circle(x, 200, 24, fill=PAD, fill_opacity=0.9)
        svg.centred_text(x, 240, str(i + 1), 22, fill=WHITE)
    return svg


def led_on():
    svg = Svg(56, 56)
    svg.circle(28, 28, 27, fill=svg.radial([(0, "#FF6A5A", 0.9), (1, "#FF6A5A", 0)]))
    svg.circle(28, 28, 14, fill="#FF3B30", stroke=WHITE, stroke_width=3)
    svg.circle(23, 23, 4, fill=WHITE, fill_opacity=0.8)
    return svg


def lamp(on):
    svg = Svg(40, 40)
    if on:
        svg.circle(20, 20, 19, fill=svg.radial([(0, "#FFE45A", 1), (1, "#FFB000", 0.2)]))
        svg.circle(20, 20, 12, fill="#FFD21F", stroke=WHITE, stroke_width=3)
    else:
        svg.circle(20, 20, 12, fill="#6B6F60", stroke="#3C3F35", stroke_width=3)
    return svg


def servo():
    svg = Svg(110, 110)
    svg.rect(14, 24, 82, 62, rx=10, fill="#3C6FD1", stroke=INK, stroke_width=4)
    svg.rect(4, 44, 102, 22, rx=6, fill="#3C6FD1", stroke=INK, stroke_width=4)
    svg.circle(55, 55, 16, fill="#F2F2F2", stroke=INK, stroke_width=4)
    return svg


def horn():
    """The arm on the servo's shaft, pointing up from the middle; the program turns it."""
    svg = Svg(110, 110)
    svg.path("M47,55 L50,10 Q55,2 60,10 L63,55 Z", fill=WHITE, stroke=INK, stroke_width=4, stroke_linejoin="round")
    svg.circle(55, 55, 11, fill=WHITE, stroke=INK, stroke_width=4)
    svg.circle(55, 18, 3, fill=INK)
    svg.circle(55, 55, 4, fill=INK)
    return svg


def speaker(on):
    svg = Svg(100, 100)
    svg.path("M14,38 H32 L54,18 V82 L32,62 H14 Z", fill="#7D8896", stroke=INK, stroke_width=4,
             stroke_linejoin="round")
    if on:
        for r in (18, 30):
            x0, y0 = polar(54, 50, r, -50)
            x1, y1 = polar(54, 50, r, 50)
            svg.path(f"M{x0:.1f},{y0:.1f} A{r},{r} 0 0 1 {x1:.1f},{y1:.1f}", fill="none", stroke=APP_BLUE_DEEP,
                     stroke_width=6, stroke_linecap="round")
    return svg


def car():
    """The motor car seen from above, front up."""
    svg = Svg(72, 96)
    for x in (4, 56):
        svg.rect(x, 54, 12, 30, rx=4, fill=TYRE)
    svg.rect(12, 10, 48, 80, rx=14, fill=CAR, stroke=INK, stroke_width=4)
    svg.rect(20, 20, 32, 20, rx=6, fill=GLASS, stroke=INK, stroke_width=3)
    svg.circle(26, 12, 4, fill="#FFF3A0")
    svg.circle(46, 12, 4, fill="#FFF3A0")
    return svg


def close_mark():
    svg = Svg(56, 56)
    svg.circle(28, 28, 25, fill=WHITE, stroke=APP_BLUE_DARK, stroke_width=4)
    for a in (45, 135):
        x0, y0 = polar(28, 28, 12, a)
        x1, y1 = polar(28, 28, 12, a + 180)
        svg.line(x0, y0, x1, y1, stroke=APP_BLUE_DEEP, stroke_width=6, stroke_linecap="round")
    return svg


def button(lang):
    svg = Svg(180, 120)
    svg.rect(8, 12, 164, 102, rx=24, fill=INK, fill_opacity=0.22, filter=svg.blur(3))
    svg.rect(6, 6, 168, 102, rx=24, fill=WHITE, stroke=APP_BLUE, stroke_width=5)
    _pcb(svg, 22, 16, 72, 50)
    svg.circle(42, 41, 8, fill="#FF3B30", stroke=WHITE, stroke_width=2)
    for i in range(3):
        svg.circle(62 + i * 10, 54, 3, fill="#FFD21F")
    svg.rect(104, 26, 56, 40, rx=5, fill="#0B0F16")
    svg.text(110, 42, "10 LED", 12, fill=WHITE, anchor="start")
    svg.text(110, 58, "OK", 12, fill=WHITE, anchor="start")
    text = BUTTON_CAPTION[lang]
    svg.centred_text(90, 88, text, fonts.fit_size(text, 150, 26), fill=APP_BLUE_DEEP)
    return svg
