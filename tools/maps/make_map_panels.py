#!/usr/bin/env python3
"""Writes the menu's map and level panels (assets/scenes/menu/Panel_Map.ui.json and
Panel_Level.ui.json) from the layout below, so that the four map tiles, the ten mission tiles
and their navigation links stay regular. Run from the repository root after changing it."""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "scenes", "menu")

PANEL = [0.04, 0.07, 0.12, 0.78]
TILE = [0.09, 0.14, 0.22, 0.95]
TILE_HOVER = [0.16, 0.23, 0.34, 0.95]
TILE_PRESSED = [0.06, 0.1, 0.16, 0.95]
CAPTION = [0.75, 0.82, 0.9, 1]
WHITE = [1, 1, 1, 1]
INK = [0.05, 0.08, 0.13, 1]
AMBER = [1.0, 0.78, 0.25, 1]
DIM = [0.3, 0.36, 0.45, 1]
GO = [0.2, 0.62, 0.36, 1]
GO_HOVER = [0.28, 0.74, 0.45, 1]
GO_PRESSED = [0.14, 0.48, 0.28, 1]

MAP_COUNT = 4
PICKERS = ["btn_map_time_day", "btn_map_time_sunset", "btn_map_time_night", "btn_map_weather_rain"]
MISSION_COUNT = 10
MAP_TEXTURE = 60


def obj(name, kind, fields, position=(0, 0), children=None, **extra):
    o = {"name": name, "position": [position[0], position[1], 0],
         "components": [{"kind": kind, "fields": fields}]}
    o.update(extra)
    if children:
        o["children"] = children
    return o


def label(name, size, position, font, key=None, text=None, color=WHITE, align="center", **f):
    fields = {"size": list(size), "font_size": font, "color": color, "align": align,
              "valign": "middle"}
    if key:
        fields["key"] = key
    if text is not None:
        fields["text"] = text
    fields.update(f)
    return obj(name, "UiLabel", fields, position)


def sprite(name, size, position, color, rotation=None, **extra):
    o = obj(name, "UiSprite", {"size": list(size), "color": color}, position, **extra)
    if rotation is not None:
        o["rotation"] = [0, 0, rotation]
    return o


def button(name, size, position, click=None, normal=TILE, hover=TILE_HOVER, pressed=TILE_PRESSED,
           children=None, navigation=None, **extra):
    fields = {"size": list(size), "normal_color": normal, "hover_color": hover,
              "pressed_color": pressed, "color": normal}
    if click:
        fields["click"] = click
    if navigation:
        fields["navigation"] = {side: {"object": target} for side, target in navigation.items()}
    return obj(name, "UiButton", fields, position, children, **extra)


def frame(name, size, color, width=4, active=True):
    """Four thin bars just inside a rectangle: a tile's selection marker."""
    w, h = size
    bars = [sprite(name + "_top", (w, width), (0, h / 2 - width / 2), color),
            sprite(name + "_bottom", (w, width), (0, -h / 2 + width / 2), color),
            sprite(name + "_left", (width, h), (-w / 2 + width / 2, 0), color),
            sprite(name + "_right", (width, h), (w / 2 - width / 2, 0), color)]
    return obj(name, "UiWidget", {"size": list(size)}, (0, 0), bars, active=active)


def padlock(name, position, scale=1.0, color=WHITE):
    s = scale
    return obj(name, "UiWidget", {"size": [40 * s, 50 * s]}, position, [
        sprite(name + "_shackle_left", (5 * s, 18 * s), (-9 * s, 11 * s), color),
        sprite(name + "_shackle_right", (5 * s, 18 * s), (9 * s, 11 * s), color),
        sprite(name + "_shackle_top", (23 * s, 5 * s), (0, 19 * s), color),
        sprite(name + "_body", (32 * s, 24 * s), (0, -6 * s), color),
        sprite(name + "_hole", (5 * s, 9 * s), (0, -6 * s), INK),
    ])


def title(name, key):
    return obj(name, "UiPanel", {"size": [520, 52], "background": PANEL}, (0, 236), [
        sprite(name + "_rule", (520, 3), (0, -26), AMBER),
        label(name + "_text", (500, 52), (0, 0), 30, key=key),
    ])


def start_button(name, click, key, position, navigation=None):
    return button(name, (280, 64), position, click=click, normal=GO, hover=GO_HOVER,
                  pressed=GO_PRESSED, navigation=navigation, active=False, id=name, children=[
                      label(name + "_text", (280, 64), (0, 0), 28, key=key)])


def map_panel():
    tiles = []
    spacing = 220
    for m in range(MAP_COUNT):
        x = (m - (MAP_COUNT - 1) / 2) * spacing
        # Each tile sits over one picker.
        nav = {"down": PICKERS[m]}
        if m > 0:
            nav["left"] = "btn_map%d" % (m - 1)
        if m < MAP_COUNT - 1:
            nav["right"] = "btn_map%d" % (m + 1)
        parts = [
            obj("map%d_picture" % m, "UiTexture", {"size": [188, 150], "texture": MAP_TEXTURE + m,
                                                  "color": WHITE}, (0, 28)),
            sprite("map%d_name_plate" % m, (188, 52), (0, -81), [0.05, 0.08, 0.13, 0.9]),
            label("map%d_name" % m, (184, 52), (0, -81), 24, key="map_name_%d" % m),
        ]
        if m in (2, 3):
            parts.append(obj("unlock_reward_map%d" % m, "UiPanel",
                             {"size": [188, 150], "background": [0.02, 0.03, 0.06, 0.72]}, (0, 28), [
                                 padlock("map%d_padlock" % m, (0, 30)),
                                 label("map%d_unlock_text" % m, (176, 60), (0, -36), 17,
                                       key="map_unlock", color=AMBER, wrap=True),
                             ]))
        parts.append(frame("map%d_selected" % m, (200, 230), AMBER, active=False))
        tiles.append(button("btn_map%d" % m, (200, 230), (x, 72), navigation=nav,
                            id="btn_map%d" % m, children=parts))

    # The tinted plate is a sibling under its transparent button, so that the plates' parent is
    # the whole picker row, which the menu hides in the campaign.
    def picker(name, sprite_name, click, key, x, nav):
        return [sprite(sprite_name, (136, 54), (x, -14), [0.55, 0.62, 0.70, 1]),
                button(name, (136, 54), (x, -14), click=click, normal=[1, 1, 1, 0],
                       hover=[1, 1, 1, 0.28], pressed=[0, 0, 0, 0.2], navigation=nav, id=name,
                       children=[label(name + "_text", (128, 46), (0, 0), 20, key=key,
                                       color=INK)])]

    time_x = [-330, -186, -42]
    pickers = obj("container_map_pickers", "UiPanel", {"size": [860, 108], "background": PANEL},
                  (0, -112), [
                      label("map_time_caption", (420, 26), (-186, 37), 17, key="map_time_caption",
                            color=CAPTION),
                      label("map_weather_caption", (200, 26), (260, 37), 17,
                            key="map_weather_caption", color=CAPTION),
                  ])
    picker_buttons = [
        picker("btn_map_time_day", "map_time_day", "SetTimeOfDayMap_Day", "map_day", time_x[0],
               {"up": "btn_map0", "right": "btn_map_time_sunset", "down": "btn_start_map"}),
        picker("btn_map_time_sunset", "map_time_sunset", "SetTimeOfDayMap_Sunset", "map_sunset",
               time_x[1], {"up": "btn_map1", "left": "btn_map_time_day",
                           "right": "btn_map_time_night", "down": "btn_start_map"}),
        picker("btn_map_time_night", "map_time_night", "SetTimeOfDayMap_Night", "map_night",
               time_x[2], {"up": "btn_map2", "left": "btn_map_time_sunset",
                           "right": "btn_map_weather_rain", "down": "btn_start_map"}),
        picker("btn_map_weather_rain", "map_weather_rain", "SetWeatherMap_Rain", "map_rain", 260,
               {"up": "btn_map3", "left": "btn_map_time_night", "down": "btn_start_map"}),
    ]
    for parts in picker_buttons:
        pickers["children"] += parts
    content = obj("map_panel", "UiWidget", {"size": [900, 600]}, (0, 0), [
        title("map_title", "map_title"),
        *tiles,
        pickers,
        start_button("btn_select_map", "SelectMap", "map_btn_missions", (0, -232),
                     {"up": "btn_map0"}),
        start_button("btn_start_map", "StartMap", "map_btn_start", (0, -232),
                     {"up": "btn_map_time_day"}),
    ])
    return {"objects": [content]}


def star(name, x, filled):
    return sprite(name, (20, 20), (x, 0), AMBER if filled else DIM, rotation=45)


def level_panel():
    tiles = []
    per_row = 5
    for i in range(MISSION_COUNT):
        row, col = divmod(i, per_row)
        x = (col - (per_row - 1) / 2) * 168
        y = 118 - row * 162
        nav = {}
        if col > 0:
            nav["left"] = "btn_mission%d" % (i - 1)
        if col < per_row - 1:
            nav["right"] = "btn_mission%d" % (i + 1)
        if row == 0:
            nav["down"] = "btn_mission%d" % (i + per_row)
        else:
            nav["up"] = "btn_mission%d" % (i - per_row)
            nav["down"] = "btn_start_mission"
        ranks = []
        for r in range(3):
            ranks.append(obj("mission%d_rank%d" % (i, r), "UiWidget", {"size": [60, 24]}, (0, -42),
                             [star("mission%d_rank%d_star0" % (i, r), -15, r >= 1),
                              star("mission%d_rank%d_star1" % (i, r), 15, r >= 2)],
                             active=(r == 0)))
        unlocked = obj("mission%d_unlocked" % i, "UiWidget", {"size": [150, 146]}, (0, 0), [
            label("mission%d_caption" % i, (140, 24), (0, 50), 15, key="level_mission",
                  color=CAPTION),
            label("mission%d_number" % i, (140, 56), (0, 8), 48, text=str(i + 1)),
            *ranks,
        ], active=False)
        locked = obj("mission%d_locked" % i, "UiPanel",
                     {"size": [150, 146], "background": [0.03, 0.04, 0.07, 0.9]}, (0, 0), [
                         padlock("mission%d_padlock" % i, (0, 16), 0.9, DIM),
                         label("mission%d_locked_text" % i, (140, 28), (0, -42), 15,
                               key="level_locked", color=DIM),
                     ])
        tiles.append(button("btn_mission%d" % i, (150, 146), (x, y), navigation=nav,
                            id="btn_mission%d" % i, children=[
                                unlocked, locked,
                                frame("mission%d_selected" % i, (150, 146), AMBER, active=False)]))

    def chip(name, key, color, text_color=INK, width=150):
        return obj(name, "UiSprite", {"size": [width, 40], "color": color}, (0, 0), [
            label(name + "_text", (width, 40), (0, 0), 19, key=key, color=text_color)],
            active=False)

    info = obj("btn_mission_start", "UiPanel", {"size": [420, 56], "background": PANEL},
               (-196, -206), [
                   label("mission_conditions_caption", (110, 56), (-150, 0), 15,
                         key="level_conditions", color=CAPTION, wrap=True),
                   obj("mission_time_icons", "UiWidget", {"size": [150, 40]}, (-10, 0), [
                       chip("mission_time_day", "map_day", [1.0, 0.86, 0.42, 1]),
                       chip("mission_time_sunset", "map_sunset", [0.96, 0.56, 0.3, 1]),
                       chip("mission_time_night", "map_night", [0.2, 0.26, 0.5, 1], WHITE),
                   ]),
                   obj("mission_weather_icons", "UiWidget", {"size": [120, 40]}, (135, 0), [
                       chip("mission_weather_clear", "map_clear", [0.62, 0.84, 1.0, 1], width=110),
                       chip("mission_weather_rain", "map_rain", [0.42, 0.5, 0.62, 1], WHITE,
                            width=110),
                   ]),
               ], active=False)
    content = obj("level_panel", "UiWidget", {"size": [900, 600]}, (0, 0), [
        title("level_title", "level_title"),
        *tiles,
        info,
        start_button("btn_start_mission", "StartMap", "map_btn_start", (250, -206),
                     {"up": "btn_mission9"}),
    ])
    return {"objects": [content]}


def write(name, data):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("Panel_Map.ui.json", map_panel())
    write("Panel_Level.ui.json", level_panel())
