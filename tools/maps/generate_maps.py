#!/usr/bin/env python3
"""Writes every map, mission and wave scene, and their catalogue entries, from the tables in
assets/tables/maps/ (maps.json: ground, border, start and battle points, named sites;
waves.json: the targets of each wave). Run from anywhere; it rewrites the generated scenes and
keeps every catalogue entry it does not own. The output is compact JSON, one object per line."""

import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SCENES = os.path.join(ASSETS, "scenes")
TABLES = os.path.join(ASSETS, "tables", "maps")

BORDER_LAYER = 2
WATER_LAYER = 4
CARRIER_TEMPLATE = "Carrier/AircraftCarrier"
GENERATED_FOLDERS = ("maps/", "missions/", "waves/")
MISSIONS_PER_MAP = 10


def load(name):
    with open(os.path.join(TABLES, name), encoding="utf-8") as f:
        return json.load(f)


def write_scene(relative, objects):
    path = os.path.join(SCENES, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = [json.dumps(o, separators=(",", ":")) for o in objects]
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"objects":[\n' + ",\n".join(lines) + "\n]}\n")


def point(name, x, y, z, yaw=0.0, **extra):
    o = {"name": name, "position": [x, y, z], "rotation": [0, yaw, 0]}
    o.update(extra)
    return o


def cells_per_tile(shape):
    cells = max(1, round(shape["size"] / shape["cell_size"]))
    for per in range(50, 19, -1):
        if cells % per == 0:
            return per
    return cells


def border_volumes(size, border, height):
    """Four slabs around the square, apart from each other so that a plane never stands in two."""
    half = size / 2
    gap = 1.0
    depth = height + 500
    cy = depth / 2 - 500
    slabs = [
        ("South", [0, cy, -(half + border / 2)], [size + 2 * border, depth, border]),
        ("North", [0, cy, half + border / 2], [size + 2 * border, depth, border]),
        ("East", [half + border / 2, cy, 0], [border, depth, size - 2 * gap]),
        ("West", [-(half + border / 2), cy, 0], [border, depth, size - 2 * gap]),
    ]
    return [{"name": "OutOfMap_" + side, "tag": "outofmap", "layer": BORDER_LAYER,
             "position": centre,
             "components": [{"kind": "BoxCollider", "fields": {"is_trigger": True, "size": extent}}]}
            for side, centre, extent in slabs]


def battle_points(m):
    """Spawn ids 0-3 on the south side facing north, 4-7 on the north side facing south."""
    distance = m["battle"]["distance"]
    spacing = m["battle"]["spacing"]
    y = m["air_height"]
    points = []
    for i in range(8):
        side = -1 if i < 4 else 1
        x = (i % 4 - 1.5) * spacing
        points.append(point("SpawnPoint%d" % i, x, y + (i % 4) * 20, side * distance,
                            0 if side < 0 else 180, id="spawn%d" % i))
    return points


def map_scene(m):
    n = m["id"]
    shape = m["shape"]
    size = shape["size"]
    border = m["border"]
    sx, sy, sz, syaw = m["start"]
    water = {"name": "Water", "id": "water", "layer": WATER_LAYER}
    if m["water_trigger"]:
        water["tag"] = "Water"
        reach = size + 2 * border
        water["components"] = [{"kind": "BoxCollider", "fields": {
            "is_trigger": True, "center": [0, -20, 0], "size": [reach, 40, reach]}}]
    record = {"kind": "Map", "fields": {
        "id": n, "init_spawn": {"object": "start"}, "water": {"object": "water"},
        "minimap_pause": {"object": "minimap"},
        "multiplayer_spawn_points": [{"object": "spawn%d" % i} for i in range(8)]}}
    terrain = {"kind": "Terrain", "fields": {
        "shape": shape, "palette": m["palette"], "cells_per_tile": cells_per_tile(shape),
        "water": {"object": "water"}}}
    return [
        {"name": "Map%d" % n, "components": [record]},
        {"name": "Terrain", "components": [terrain]},
        water,
        point("StartPoint", sx, sy, sz, syaw, id="start"),
        {"name": "BattleSpawnPoints", "children": battle_points(m)},
        {"name": "MinimapPause", "id": "minimap"},
        {"name": "Borders", "children": border_volumes(size, border, m["border_height"])},
    ]


def mission_scene(m, index, entry):
    n = m["id"]
    on_carrier = bool(entry.get("carrier"))
    waves = len(entry["waves"])
    sx, sy, sz, syaw = m["start"]
    objects = []
    fields = {
        "mission_id": index, "lastLevel_id": waves - 1,
        "spawn_point": {"object": "spawn"}, "spawn_from_air": not on_carrier,
        # Rewards and rank thresholds rise with the mission and a little with the map.
        "rank_0_credits": 1000 + 150 * index + 250 * n,
        "rank_1_credits": 2500 + 300 * index + 500 * n,
        "rank_2_credits": 5000 + 500 * index + 1000 * n,
        "secondsleft_rank2": 1000 + 20 * index,
        "secondsleft_rank1": 500 + 20 * index,
    }
    if on_carrier:
        cx, cz, cyaw = m["carrier"]
        fields["aircraftCarrier"] = {"object": "carrier"}
        # A continued carrier mission resumes in the air above the carrier.
        spawn = point("MissionSpawnPoint", cx, m["air_height"], cz + 600, cyaw, id="spawn")
        objects.append(point("AircraftCarrier", cx, 0, cz, cyaw, id="carrier", components=[
            {"kind": "TemplateSlot", "fields": {"template_path": CARRIER_TEMPLATE}}]))
    else:
        spawn = point("MissionSpawnPoint", sx, sy, sz, syaw, id="spawn")
    objects.insert(0, {"name": "Mission%d" % index, "components": [
        {"kind": "Mission", "fields": fields}]})
    objects.append(spawn)
    return objects


def place(m, targets, code, site, serial):
    """One target object from code@site; repeated use of a site spreads targets apart."""
    if code not in targets:
        sys.exit("waves.json: unknown target code '%s'" % code)
    template, kind = targets[code]
    letter, number = site[0], int(site[1:])
    spread = 120.0 * serial
    route = []
    on_ground = kind != 1
    if letter == "L":
        x, z = m["land"][number]
        position = [x + spread, 0, z]
    elif letter in ("R", "S"):
        path = m["roads" if letter == "R" else "sea"][number]
        route = [[x + spread, 0, z] for x, z in path]
        position = route[0]
    elif letter == "A":
        x, y, z = m["air"][number]
        position = [x + spread, y, z]
    else:
        sys.exit("waves.json: unknown site '%s'" % site)
    fields = {"kind": kind, "template_path": template, "on_ground": on_ground}
    if route:
        fields["route"] = route
    return {"kind": kind, "object": {"position": position, "tag": "Enemy", "components": [
        {"kind": "WaveTarget", "fields": fields}]}}


def wave_scene(m, targets, record_name, text, radio):
    placed = []
    uses = {}
    for token in text.split():
        code, site = token.split("@")
        serial = uses.get(site, 0)
        uses[site] = serial + 1
        placed.append(place(m, targets, code, site, serial))
    children = []
    for i, p in enumerate(placed):
        template = p["object"]["components"][0]["fields"]["template_path"]
        o = {"name": "%s_%d" % (template.rsplit("/", 1)[-1], i), "id": "t%d" % i}
        o.update(p["object"])
        children.append(o)
    fields = {"enemies": [{"object": c["id"]} for c in children]}
    if radio:
        fields["radioText"] = radio
    return [{"name": record_name, "components": [{"kind": "Level", "fields": fields}],
             "children": children}]


def main():
    maps = load("maps.json")["maps"]
    waves = load("waves.json")
    targets = waves["targets"]
    entries = []
    for m in maps:
        n = m["id"]
        table = next(w for w in waves["maps"] if w["id"] == n)
        if len(table["missions"]) != MISSIONS_PER_MAP:
            sys.exit("waves.json: map %d needs %d missions" % (n, MISSIONS_PER_MAP))
        write_scene("maps/Map%d.scene.json" % n, map_scene(m))
        entries.append({"name": "Map%d" % n, "file": "maps/Map%d.scene.json" % n,
                        "keys": ["Assets/Maps/Map%d.scene.json" % n]})
        for index, entry in enumerate(table["missions"]):
            name = "Map%dMission%d" % (n, index)
            write_scene("missions/%s.scene.json" % name, mission_scene(m, index, entry))
            entries.append({"name": name, "file": "missions/%s.scene.json" % name,
                            "keys": ["Maps/Missions_Map%d/Mission%d" % (n, index)]})
            prefix = "Levels/Map%d/Mission%d/" % (n, index)
            if index == 0:
                wave = name + "Tutorial"
                write_scene("waves/%s.scene.json" % wave,
                            wave_scene(m, targets, "Level_Tutorial", table["tutorial"], ""))
                entries.append({"name": wave, "file": "waves/%s.scene.json" % wave,
                                "keys": [prefix + "Level_Tutorial"]})
            radio = set(entry.get("radio", []))
            for level, text in enumerate(entry["waves"]):
                wave = "%sLevel%d" % (name, level)
                subtitle = "m%dm%dl%d" % (n, index, level) if level in radio else ""
                write_scene("waves/%s.scene.json" % wave,
                            wave_scene(m, targets, "Level%d" % level, text, subtitle))
                entries.append({"name": wave, "file": "waves/%s.scene.json" % wave,
                                "keys": [prefix + "Level%d" % level]})
    catalog_path = os.path.join(SCENES, "catalog.json")
    with open(catalog_path, encoding="utf-8") as f:
        kept = [e for e in json.load(f)["scenes"] if not e["file"].startswith(GENERATED_FOLDERS)]
    lines = [json.dumps(e) for e in kept + entries]
    with open(catalog_path, "w", encoding="utf-8") as f:
        f.write('{"scenes": [\n  ' + ",\n  ".join(lines) + "\n]}\n")
    print("wrote %d scenes" % len(entries))


if __name__ == "__main__":
    main()
