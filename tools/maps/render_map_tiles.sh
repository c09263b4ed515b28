#!/usr/bin/env bash
# Renders the map panel's tile pictures (assets/ui/maps/map<N>.png) from the maps themselves:
# a short developer run of each map's first campaign mission in daylight, the plane pushed into
# a dive so that the chase camera looks down on the land, with the flight screen left out. Each
# picture is the tile's 188 x 150 interface units, one pixel per unit at the menu's 720-unit
# height. Needs a built game (build/bin/kestrel). Run from the repository root.
set -euo pipefail

game=build/bin/kestrel
out=assets/ui/maps
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
mkdir -p "${out}"

for map in 0 1 2 3; do
  run="${work}/map${map}.json"
  cat > "${run}" <<JSON
{"scene": "Gameplay",
 "assets": "$(pwd)/assets",
 "overrides": [{"object": "MainGameplay", "kind": "MainGameplay",
                "fields": {"test_mode": true, "skip_tut": true, "test_map": ${map},
                           "test_mission": 0, "test_level": 0, "test_vehicle": 4}},
               {"object": "FlightInterface", "kind": "UiScreen", "fields": {"layout": ""}}],
 "inputs": {"events": [{"time": 0.2, "key": "LeftShift", "hold": 1.5},
                       {"time": 0.5, "key": "W", "hold": 1.2}]},
 "frame_rate": 30,
 "seconds": 3.0,
 "camera": "exterior",
 "pictures": [{"seconds": 3.0, "name": "tile", "camera": "exterior"}],
 "headless": false}
JSON
  "${game}" --dev-run "${run}" --offscreen --size 188x150 \
    --profile "${work}/profile${map}.db" --screenshot "${work}/map${map}.png" > /dev/null 2>&1
  cp "${work}/map${map}_tile.png" "${out}/map${map}.png"
  echo "${out}/map${map}.png"
done
