#!/usr/bin/env python3
"""Writes the pooled rounds and effects of a fight from the tables below:
assets/Weapons/<name>.template.json (missile0, bullet0, flare0: what the pool "Weapons" hands
out) and assets/Effects/<name>.template.json (the explosions, fires and splashes of the pool
"Explosions"). The looks come from the game's particle presets (src/graphics) and the sounds
from assets/sounds/sfx; every effect carries an ExplosionVFX, which hands it back to its pool
once it has played.

Run from the repository root: python3 tools/effects/make_effects.py
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "planes"))
from make_planes import comp, obj, ref_comp, write  # noqa: E402

SFX = "sounds/sfx/"
LARGE = SFX + "explosion_large"
SMALL = SFX + "explosion_small"
WATER = SFX + "water_impact"
BULLET_HIT = SFX + "bullet_hit"
BULLET_SPLASH = SFX + "water_impact_bullet"

# name, particle preset, sound (None: silent), particle seed
#   The engine names the effects it spawns: targets spawn Explosion1-3, Explosion_Small, the
#   fires P_Fires001-004 and Fire_Huge_Flames_01; the player's plane Explosion12, P_Fires005,
#   Fire_Huge_Flames_01 and waterimpact0-1; rounds Explosion1-3, waterimpact0-1,
#   waterimpactbullet and explosion_bullet.
EFFECTS = [
    ("Explosion1", "explosion", LARGE, 21),
    ("Explosion2", "explosion", LARGE, 22),
    ("Explosion3", "explosion", LARGE, 23),
    ("Explosion12", "explosion", LARGE, 24),
    ("Explosion_Small", "explosion", SMALL, 25),
    ("explosion_bullet", "explosion", BULLET_HIT, 26),
    ("P_Fires001", "fire", None, 31),
    ("P_Fires002", "fire", None, 32),
    ("P_Fires003", "fire", None, 33),
    ("P_Fires004", "fire", None, 34),
    ("P_Fires005", "fire", None, 35),
    ("Fire_Huge_Flames_01", "fire", None, 36),
    ("waterimpact0", "water_splash", WATER, 41),
    ("waterimpact1", "water_splash", WATER, 42),
    ("waterimpactbullet", "water_splash", BULLET_SPLASH, 43),
]

# The missile outruns the fastest plane (about 255 m/s) by a third; a launch from a faster
# plane falls to this speed on its first frame.
MISSILE = {"maxSpeed": 350.0, "acceleration": 60.0, "rotationSpeed": 2.0, "hit_power": 100.0,
           "missDistanceThreshold": 10.0}
BULLET = {"speed": 900.0, "hit_power": 5.0}
# Light and draggy, so a flare falls behind and below the plane that dropped it.
FLARE_BODY = {"mass": 1.0, "drag": 0.6, "use_gravity": True}


def template(root):
    return {"objects": [root]}


def effect(name, preset, sound, seed):
    components = [comp("ExplosionVFX"),
                  comp("ParticleSystem", preset=preset, play_on_enable=True, seed=seed)]
    if sound is not None:
        components.append(comp("AudioSource", clip={"asset": sound}, loop=False,
                               play_on_enable=True, volume=1.0, spatial_blend=1.0))
    return template(obj(name, components, id="root"))


def missile():
    fields = dict(MISSILE, trailVFX=ref_comp("trail", "ParticleSystem"),
                  audioSource=ref_comp("root", "AudioSource"))
    return template(obj("missile0", [
        comp("Missile", **fields),
        comp("MissileTracking"),
        comp("AudioSource", clip={"asset": SFX + "missile_flight"}, loop=True,
             play_on_enable=False, volume=1.0, spatial_blend=1.0),
    ], [obj("Trail", [comp("ParticleSystem", preset="smoke_trail", play_on_enable=False,
                           seed=11)], id="trail")], id="root"))


def bullet():
    return template(obj("bullet0", [comp("Bullet", **BULLET)], id="root"))


def flare():
    return template(obj("flare0", [
        comp("Flare", flare=ref_comp("glow", "ParticleSystem"),
             sparks=ref_comp("sparks", "ParticleSystem"), rb=ref_comp("root", "RigidBody")),
        comp("RigidBody", **FLARE_BODY),
    ], [
        obj("Glow", [comp("ParticleSystem", preset="fire", play_on_enable=False, seed=12)],
            id="glow"),
        obj("Sparks", [comp("ParticleSystem", preset="explosion", play_on_enable=False,
                            seed=13)], id="sparks"),
    ], id="root"))


def main():
    weapons = ROOT / "assets" / "Weapons"
    write(weapons / "missile0.template.json", missile())
    write(weapons / "bullet0.template.json", bullet())
    write(weapons / "flare0.template.json", flare())
    for row in EFFECTS:
        write(ROOT / "assets" / "Effects" / f"{row[0]}.template.json", effect(*row))


if __name__ == "__main__":
    main()
