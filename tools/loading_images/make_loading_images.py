#!/usr/bin/env python3
"""Renders the loading pictures of the maps (assets/LoadingImages/Map<N>/loadingimage0.png and
loadingimage1.png) from the map tables in assets/tables/maps/maps.json: a view over the map's
ground towards its horizon, with two ranges of hills shaped by the map's terrain settings (seed,
height, ridges) and coloured by its palette, under an evening sky with the sun (picture 0) or a
clear night with the moon (picture 1). Needs only the standard library.

Usage: make_loading_images.py [MAP ...]   (default: maps 1, 2 and 3; map 0's are hand-made)"""

import json
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLE = os.path.join(ROOT, "assets", "tables", "maps", "maps.json")
OUT = os.path.join(ROOT, "assets", "LoadingImages")
WIDTH, HEIGHT = 480, 270
HORIZON = 0.62  # of the height, from the top

# Sky top, sky at the horizon, glow colour, glow centre (x, y as parts of the picture), radius.
SKIES = [
    ((0.09, 0.18, 0.40), (0.92, 0.58, 0.36), (1.0, 0.93, 0.82), (0.72, 0.57), 0.28),
    ((0.04, 0.07, 0.16), (0.33, 0.44, 0.62), (0.9, 0.93, 1.0), (0.25, 0.46), 0.18),
]


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ridge_line(seed, octaves, ridges, roughness):
    """Heights 0..1 across the picture's width: summed sine octaves with random phases, folded
    into sharp crests by the ridge share."""
    rng = random.Random(seed)
    waves = [(2 ** o * (1.5 + rng.random()), rng.random() * math.tau, 0.55 ** o * roughness)
             for o in range(octaves)]
    line = []
    for x in range(WIDTH):
        u = x / WIDTH
        h = sum(a * math.sin(f * math.tau * u + p) for f, p, a in waves)
        h = (1 - ridges) * (0.5 + 0.5 * h) + ridges * (1 - abs(h))
        line.append(max(0.0, min(1.0, h)))
    return line


def render(record, picture):
    shape, palette = record["shape"], record["palette"]
    top, horizon, glow, (gx, gy), radius = SKIES[picture]
    night = picture == 1
    relief = min(1.0, shape["max_height"] / 1500.0)
    flat_tops = record["name"] == "Desert"
    far = ridge_line(shape["seed"], shape["octaves"], shape["ridges"], 1.0)
    near = ridge_line(shape["seed"] + 7, shape["octaves"], shape["ridges"], 0.8)
    has_sea = record.get("water_trigger", False)
    horizon_y = int(HEIGHT * HORIZON)
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            u, v = x / WIDTH, y / HEIGHT
            if v < HORIZON:
                colour = mix(top, horizon, (v / HORIZON) ** 1.6)
            else:
                sea = palette["water"] if has_sea else palette["low"]
                colour = mix(mix(sea, horizon, 0.35), (0.02, 0.03, 0.05), (v - HORIZON) / (1 - HORIZON))
            d = math.hypot((u - gx) * WIDTH / HEIGHT, v - gy)
            colour = mix(colour, glow, (max(0.0, 1 - d / radius)) ** 2.2)
            for line, scale, depth in ((far, 0.22, 0.55), (near, 0.14, 0.25)):
                h = line[x]
                if flat_tops:
                    h = min(h, 0.62) / 0.62
                crest = horizon_y - (0.02 + scale * relief * h) * HEIGHT
                base = horizon_y
                bottom = base if depth > 0.5 else horizon_y + 0.06 * HEIGHT
                if crest <= y < bottom:
                    # The height of the slope at this pixel, 0 at the foot and h at the crest.
                    span = max(1.0, bottom - crest)
                    height = h * (1 - (y - crest) / span)
                    ground = mix(palette["low"], palette["high"], height * 1.4)
                    if shape["max_height"] >= 1200 and height > 0.6:
                        ground = mix(ground, palette["peak"], (height - 0.6) * 5)
                    colour = mix(ground, horizon, depth + (0.25 if night else 0.0))
                    if night:
                        colour = mix(colour, (0.03, 0.05, 0.1), 0.45)
            row += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in colour)
        rows.append(row)
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def main(args):
    with open(TABLE, encoding="utf-8") as f:
        maps = {m["id"]: m for m in json.load(f)["maps"]}
    wanted = [int(a) for a in args] or [1, 2, 3]
    for map_id in wanted:
        if map_id not in maps:
            sys.exit("make_loading_images: no map %d in %s" % (map_id, TABLE))
        for picture in (0, 1):
            path = os.path.join(OUT, "Map%d" % map_id, "loadingimage%d.png" % picture)
            write_png(path, render(maps[map_id], picture))
            print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main(sys.argv[1:])
