#!/usr/bin/env python3
"""Writes the upgrade tables of planes 0-14: assets/data/Tuning/plane<N>.asset.json.

Each plane has seven parts with five levels. Entry 0 is the part as delivered and costs nothing;
entries 1 and 2 are bought with credits, entries 3 and 4 with coins, and every price rises with
the level and with the plane number. A plane's stats add the bonuses of the levels below the
bought one while the garage previews the next level's bonuses, so every level of a part carries
the same bonuses: the preview is then always the increment the purchase applies.

Run from the repository root: python3 tools/make_tuning_tables.py
"""

import json
import pathlib

PLANES = 15
LEVELS = 5

# Field name, part name, price factor, bonuses per level at plane 0
# (speed, agility, power, armor, overall).
PARTS = [
    ("wings", "Wings", 1.1, (2, 6, 0, 0, 3)),
    ("fuselage", "Fuselage", 1.0, (1, 0, 0, 6, 3)),
    ("cockpit", "Cockpit", 0.8, (0, 3, 0, 2, 2)),
    ("engine", "Engine", 1.3, (7, 1, 0, 0, 3)),
    ("missiles", "Missiles", 1.2, (0, 0, 6, 0, 3)),
    ("machineguns", "Machinegun", 1.0, (0, 0, 4, 0, 2)),
    ("flares", "Flares", 0.7, (0, 0, 0, 3, 2)),
]
BONUS_FIELDS = ["increaseTuning_speed", "increaseTuning_agility", "increaseTuning_power",
                "increaseTuning_armor", "increaseTuning_overall"]
CREDITS = 1
COINS = 0


def round_to(value, step):
    return int(round(value / step)) * step


def price(plane, entry, factor):
    """Price and currency of level entry `entry` (0-4) of a part on `plane`."""
    if entry == 0:
        return 0, CREDITS
    if entry <= 2:
        base = (300 + 200 * plane) * factor
        return round_to(base * (1.0 if entry == 1 else 2.2), 50), CREDITS
    base = (8 + 2 * plane) * factor
    return max(1, round(base * (1.0 if entry == 3 else 1.8))), COINS


def level(plane, entry, factor, bonuses):
    cost, currency = price(plane, entry, factor)
    record = {"level": entry + 1, "price": cost, "currencyType": currency}
    scale = 1.0 + 0.04 * plane
    for name, value in zip(BONUS_FIELDS, bonuses):
        record[name] = round(value * scale, 1)
    return record


def plane_table(plane):
    table = {"kind": "VehicleTuningParts"}
    for field, name, factor, bonuses in PARTS:
        table[field] = {
            "partName": name,
            "tuningLevels": [level(plane, entry, factor, bonuses) for entry in range(LEVELS)],
        }
    return table


def dump(table):
    """One part per block and one level per line: small diffs when a number changes."""
    lines = ["{", '  "kind": "VehicleTuningParts",']
    fields = [field for field, _, _, _ in PARTS]
    for index, field in enumerate(fields):
        part = table[field]
        lines.append(f'  "{field}": {{"partName": "{part["partName"]}", "tuningLevels": [')
        levels = [json.dumps(entry, separators=(", ", ": ")) for entry in part["tuningLevels"]]
        lines.append(",\n".join("    " + entry for entry in levels))
        lines.append("  ]}" + ("," if index + 1 < len(fields) else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    out_dir = pathlib.Path(__file__).resolve().parent.parent / "assets" / "data" / "Tuning"
    out_dir.mkdir(parents=True, exist_ok=True)
    for plane in range(PLANES):
        (out_dir / f"plane{plane}.asset.json").write_text(dump(plane_table(plane)))


if __name__ == "__main__":
    main()
