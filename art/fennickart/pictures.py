"""The list of every picture the program loads: its path, pixel size and how it is drawn.

This list is the generator's single source of truth; the manifest written
from it is what the tests check the built pictures against.
"""

from dataclasses import dataclass
from functools import partial
from typing import Callable, Optional

from . import cards as card_art
from . import digits, palette, ui, vboard
from .catalogue import CARD_H, CARD_W, TARGETS

EN_ROOT = "res_en/"


@dataclass
class Picture:
    path: str                    # as the program writes it, from the resource folder
    size: tuple                  # pixels: twice the size in points
    draw: Callable               # returns an Svg or a PIL image
    section: str                 # where the contact sheet shows it
    finish: Optional[Callable] = None   # PIL image -> PIL image, after rasterising

    @property
    def english_twin_of(self):
        """The "res/..." path this picture stands in for on non-Japanese systems."""
        return "res/" + self.path[len(EN_ROOT):] if self.path.startswith(EN_ROOT) else None


def english(path):
    assert path.startswith("res/")
    return EN_ROOT + path[len("res/"):]


def _code(card, target):
    return lambda image: card_art.write_code(image, card, target)


def all_pictures(card_list, table):
    """card_list as catalogue.load gives it, with its card table (sets and targets)."""
    pics = []
    add = pics.append
    by_name = {card.name: card for card in card_list}
    size = (CARD_W, CARD_H)

    for card in card_list:
        add(Picture(card.front, size, partial(card_art.front, card, "ja"), "Card fronts"))
    for card in card_list:
        add(Picture(english(card.front), size, partial(card_art.front, card, "en"), "Card fronts, English"))
    for target in TARGETS:
        for card in card_list:
            add(Picture(card.backs[target], size, partial(card_art.back_svg, card, target),
                        f"Code pictures, {target} (stored mirrored)", finish=_code(card, target)))

    for card_set in table.sets:
        for on in (True, False):
            path = card_set.tab_on if on else card_set.tab_off
            add(Picture(path, (170, 86), partial(ui.set_tab, card_set.name, on, "ja"), "Card set tabs"))
            add(Picture(english(path), (170, 86), partial(ui.set_tab, card_set.name, on, "en"), "Card set tabs"))

    strips = "Digit strips"
    board_text = {"jam": palette.JAM_TEXT, "latte": palette.LATTE_TEXT}
    for target in table.targets:
        add(Picture(target.settings["inputNumberImage"], (48 * 12, 72),
                    partial(digits.board_strip, 48, 72, board_text[target.name]), strips))
    add(Picture("res/r_input_num_jam_s.png", (24 * 12, 36),
                partial(digits.board_strip, 24, 36, palette.JAM_TEXT), strips))
    add(Picture("res/r_field_num.png", (18 * 10, 22), partial(digits.rounded_strip, 18, 22, "#24405C"), strips))
    add(Picture("res/r_field_num_w.png", (18 * 10, 22), partial(digits.rounded_strip, 18, 22, "#FFFFFF"), strips))

    screen = "Editor"
    add(Picture("res/r_field.png", (480, 260), ui.field_slot, screen))
    add(Picture("res/r_field_no.png", (140, 260), ui.field_number_tile, screen))
    add(Picture("res/r_btn_add.png", (72, 72), partial(ui.row_button, True), screen))
    add(Picture("res/r_btn_delete.png", (72, 72), partial(ui.row_button, False), screen))
    add(Picture("res/r_undo.png", (96, 96), partial(ui.history_button, False), screen))
    add(Picture("res/r_redo.png", (96, 96), partial(ui.history_button, True), screen))
    add(Picture("res/r_card_flick.png", (64, 64), ui.card_flick, screen))
    add(Picture("res/r_card_num.png", (80, 80), ui.card_count_badge, screen))
    add(Picture("res/menuup.png", (400, 60), partial(ui.tray_arrow, True), screen))
    add(Picture("res/menudown.png", (400, 60), partial(ui.tray_arrow, False), screen))
    add(Picture("res/r_card_clean.png", (180, 180), partial(ui.trash, False), screen))
    add(Picture("res/r_card_clean_on.png", (180, 180), partial(ui.trash, True), screen))
    add(Picture("res/r_player.png", (300, 1536), ui.player_panel, screen))
    add(Picture("res/r_play.png", (220, 220), partial(ui.play_button, "ja"), screen))
    add(Picture(english("res/r_play.png"), (220, 220), partial(ui.play_button, "en"), screen))
    add(Picture("res/r_stop.png", (180, 180), partial(ui.stop_button, "ja"), screen))
    add(Picture(english("res/r_stop.png"), (180, 180), partial(ui.stop_button, "en"), screen))
    for target in table.targets:
        add(Picture(target.settings["plainButton"], (240, 120),
                    partial(ui.target_button, target.name, False), screen))
        add(Picture(target.settings["onButton"], (240, 120), partial(ui.target_button, target.name, True), screen))
    add(Picture("res/r_record_back.png", (300, 180), ui.back_button_backdrop, screen))
    add(Picture("res/r_record.png", (220, 140), ui.back_button, screen))
    add(Picture("res/r_setting_back1.png", (240, 80), ui.settings_tab_backdrop, screen))
    add(Picture("res/r_setting.png", (200, 60), ui.settings_tab, screen))
    add(Picture("res/r_setting_close.png", (200, 60), partial(ui.settings_tab, False), screen))
    add(Picture("res/r_port.png", (160, 80), ui.port_icon, screen))
    add(Picture("res/r_port_input.png", (800, 80), ui.port_field, screen))
    add(Picture("res/r_reload.png", (60, 60), ui.reload_spinner, screen))
    add(Picture("res/r_loading.png", (160, 160), ui.loading_spinner, screen))
    add(Picture("res/r_empty.png", (4, 4), ui.empty, screen))

    board = "Virtual board"
    for lang, path in (("ja", "res/r_vboard_panel.png"), ("en", english("res/r_vboard_panel.png"))):
        add(Picture(path, (660, 1120), partial(vboard.panel, lang), board))
    for lang, path in (("ja", "res/r_vboard_button.png"), ("en", english("res/r_vboard_button.png"))):
        add(Picture(path, (180, 120), partial(vboard.button, lang), board))
    add(Picture("res/r_vboard.png", (620, 260), vboard.board, board))
    add(Picture("res/r_vboard_led.png", (56, 56), vboard.led_on, board))
    add(Picture("res/r_vboard_lamp_on.png", (40, 40), partial(vboard.lamp, True), board))
    add(Picture("res/r_vboard_lamp_off.png", (40, 40), partial(vboard.lamp, False), board))
    add(Picture("res/r_vboard_servo.png", (110, 110), vboard.servo, board))
    add(Picture("res/r_vboard_horn.png", (110, 110), vboard.horn, board))
    add(Picture("res/r_vboard_speaker.png", (100, 100), partial(vboard.speaker, False), board))
    add(Picture("res/r_vboard_speaker_on.png", (100, 100), partial(vboard.speaker, True), board))
    add(Picture("res/r_vboard_car.png", (72, 96), vboard.car, board))
    add(Picture("res/r_vboard_track.png", (420, 318), vboard.track, board))
    add(Picture("res/r_vboard_close.png", (56, 56), vboard.close_mark, board))

    lists = "Program list and dialogs"
    add(Picture("res/r_record_beginning.png", (570, 570), partial(ui.new_program, by_name, "ja"), lists))
    add(Picture(english("res/r_record_beginning.png"), (570, 570), partial(ui.new_program, by_name, "en"), lists))
    add(Picture("res/r_record_frame.png", (600, 600), ui.program_frame, lists))
    add(Picture("res/r_record_selected.png", (640, 1120), ui.selected_frame, lists))
    add(Picture("res/r_recode_clean.png", (320, 120), partial(ui.delete_mode_button, True), lists))
    add(Picture("res/r_recode_clean_cancel.png", (320, 120), partial(ui.delete_mode_button, False), lists))
    add(Picture("res/r_save_entry_back.png", (600, 428), ui.title_entry_back, lists))
    add(Picture("res/alert_window_pink.png", (1200, 720), ui.alert_window, lists))
    add(Picture("res/alert_window_ok.png", (400, 140), partial(ui.alert_button, True), lists))
    add(Picture("res/alert_window_cancel.png", (400, 140), partial(ui.alert_button, False), lists))
    add(Picture("res/alert_board_cable.png", (360, 360), ui.board_and_cable, lists))
    add(Picture("res/icon.png", (256, 256), partial(ui.app_icon, by_name), lists))
    return pics
