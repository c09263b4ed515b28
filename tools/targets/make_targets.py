#!/usr/bin/env python3
"""Writes the ground and sea target templates and the target arrow from the table below:
assets/Enemies/Static/<name>.template.json (aa_gun, bunker, fuel_tank, hangar, radar, sam_site),
assets/Enemies/Ground/<name>.template.json (tank, truck),
assets/Enemies/Sea/<name>.template.json (patrol_boat, frigate, destroyer) and
assets/Enemies/3darrow.template.json (the arrow the pool "Arrows" hands out).

A row holds what makes a target different: its shape and sizes (the TargetModel component
builds the mesh from them at run time), hit points, score, what it fires and how fast it
drives. Everything else (the collider, wreck, fire, smoke, sinking set-up, launch point,
engine sound) follows from those here, so every target carries the same parts under the same
names. The enemy planes are written by tools/planes/make_planes.py.

Run from the repository root: python3 tools/targets/make_targets.py
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "planes"))
from make_planes import ENEMY_LAYER, comp, obj, ref, ref_comp, write  # noqa: E402

STATIC, FLYING, GROUND_MOVING, SEA_MOVING = 0, 1, 2, 3
SHAPES = ["aa_gun", "bunker", "fuel_tank", "hangar", "radar", "sam_site", "tank", "truck",
          "patrol_boat", "frigate", "destroyer"]
SHIP_ANIMATOR = "anim/ship/ship_animator"
ENGINE_SOUND = "sounds/sfx/engine_enemy"

# Darker, warmer tones than the player's side, so that targets read as enemies at a glance.
OLIVE = [0.36, 0.34, 0.22, 1.0]
SAND = [0.52, 0.44, 0.3, 1.0]
CONCRETE = [0.46, 0.43, 0.38, 1.0]
RUST = [0.55, 0.2, 0.12, 1.0]
HULL = [0.36, 0.33, 0.31, 1.0]

# name, folder, type, width, height, length, body, accent, health, points, attack, speed
#   attack: None, or (seconds between missiles, range in metres, precision)
#   speed: metres per second along the route for moving targets
TARGETS = [
    ("aa_gun", "Static", STATIC, 6, 2.5, 6, OLIVE, RUST, 60, 300, (12, 900, 0.05), None),
    ("bunker", "Static", STATIC, 10, 3.5, 12, CONCRETE, RUST, 150, 400, None, None),
    ("fuel_tank", "Static", STATIC, 12, 10, 12, SAND, RUST, 50, 250, None, None),
    ("hangar", "Static", STATIC, 30, 12, 40, CONCRETE, RUST, 200, 500, None, None),
    ("radar", "Static", STATIC, 8, 10, 8, CONCRETE, RUST, 80, 350, None, None),
    ("sam_site", "Static", STATIC, 6, 3, 8, OLIVE, RUST, 100, 600, (6, 1500, 0.1), None),
    ("tank", "Ground", GROUND_MOVING, 3.6, 2.4, 7, OLIVE, RUST, 120, 450, None, 8),
    ("truck", "Ground", GROUND_MOVING, 2.5, 3, 7, OLIVE, SAND, 40, 200, None, 14),
    ("patrol_boat", "Sea", SEA_MOVING, 6, 8, 30, HULL, RUST, 150, 600, None, 12),
    ("frigate", "Sea", SEA_MOVING, 12, 20, 90, HULL, RUST, 400, 1000, None, 9),
    ("destroyer", "Sea", SEA_MOVING, 14, 24, 120, HULL, RUST, 600, 1500, (7, 1800, 0.1), 8),
]


def effect(name, preset, seed, position, object_id=None):
    extra = {"id": object_id} if object_id else {}
    return obj(name, [comp("ParticleSystem", preset=preset, seed=seed)], position=position,
               **extra)


def model(shape, w, h, l, body, accent):
    return comp("TargetModel", shape=SHAPES.index(shape), width=w, height=h, length=l,
                body_color=body, accent_color=accent)


def enemy_fields(kind, health, points, attack):
    fields = {"health": health, "points": points, "enemyType": kind,
              "mRigidbody": ref_comp("root", "RigidBody")}
    if attack:
        seconds, distance, precision = attack
        fields.update(canAttack=True, canShootMissiles=True, attackTime=seconds,
                      attack_distance=distance, shooting_precision=precision,
                      shootingPosition_missiles=ref("launcher"))
    return fields


def engine(speed):
    # One engine loop for everything that drives, pitched down for the heavier hulls.
    pitch = max(0.35, min(0.8, speed / 16))
    return obj("Engine", [comp("AudioSource", clip={"asset": ENGINE_SOUND}, loop=True,
                               play_on_enable=True, volume=0.6, pitch=round(pitch, 2),
                               spatial_blend=1.0, min_distance=20.0, max_distance=600.0)],
               id="audio_engine")


def target(row):
    name, _, kind, w, h, l, body, accent, health, points, attack, speed = row
    fields = enemy_fields(kind, health, points, attack)
    # A ship's box runs from under its waterline to the top of its deck houses; its mast
    # stays out of it.
    box = ([0, 0.2 * h, 0], [w, 0.6 * h, l]) if kind == SEA_MOVING else ([0, h / 2, 0], [w, h, l])
    components = [
        comp("RigidBody", mass=1000.0 * w * l / 20, is_kinematic=True, use_gravity=False),
        comp("BoxCollider", center=box[0], size=box[1]),
    ]
    children = []
    if attack:
        children.append(obj("MissileLauncher", [], id="launcher", position=[0, 0.9 * h, 0]))
    if kind == SEA_MOVING:
        # The hull sinks under its own animator while the root stays where it was killed.
        fields.update(crashObject=ref("hull"), animator_ship_sink=ref_comp("hull", "Animator"),
                      sinkParticle=ref("sink"))
        sink = obj("SinkParticle", [comp("ParticleSystem", preset="smoke_trail", seed=7)], [
            effect("Fire", "fire", 8, [0, 0, -0.15 * l]),
        ], id="sink", active=False, position=[0, 0.3 * h, 0])
        children.insert(0, obj("Hull", [
            comp("MeshRenderer"), model(name, w, h, l, body, accent),
            comp("Animator", controller={"asset": SHIP_ANIMATOR}),
        ], [sink], id="hull"))
    else:
        components[1:1] = [comp("MeshRenderer"), model(name, w, h, l, body, accent)]
        fields.update(crashObject_static=ref("wreck"), crashParticle_pos=ref("crash_pos"))
        children[0:0] = [
            obj("Wreck", [comp("MeshRenderer")], [
                effect("Fire", "fire", 5, [0, 0.3 * h, 0]),
                effect("Smoke", "smoke_trail", 6, [0, 0.5 * h, 0]),
            ], id="wreck", active=False),
            obj("CrashParticlePos", [], id="crash_pos", position=[0, 0.5 * h, 0]),
        ]
    if speed:
        components.append(comp("EnemyRoute", speed=speed, loop=True))
        children.append(engine(speed))
    components.insert(0, comp("Enemy", **fields))
    return {"objects": [obj(name, components, children, id="root", tag="Enemy",
                            layer=ENEMY_LAYER)]}


def arrow():
    return {"objects": [obj("3darrow", [
        comp("MeshRenderer"),
        comp("ArrowModel", length=0.6),
        comp("ArrowPointToTarget", distanceOffset=1.0),
    ], id="root")]}


def main():
    enemies = ROOT / "assets" / "Enemies"
    for row in TARGETS:
        write(enemies / row[1] / f"{row[0]}.template.json", target(row))
    write(enemies / "3darrow.template.json", arrow())
    print(f"wrote {len(TARGETS)} target templates and the target arrow")


if __name__ == "__main__":
    main()
