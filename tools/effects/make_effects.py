#!/usr/bin/env python3
"""Writes the pooled rounds and effects of a fight from the tables below:
assets/Weapons/<name>.template.json (missile0, bullet0, flare0: what the pool "Weapons" hands
out) and assets/Effects/<name>.template.json (the explosions, fires and splashes of the pool
"Explosions"). The effects' looks come from the game's particle presets (src/graphics) and
the sounds from assets/sounds/sfx; every effect carries an ExplosionVFX, which picks its near or
far sound and hands it back to its pool once it has played. The rounds' bodies, flames and
tracers are built at run time by the RoundModel component from the shapes and sizes here.

Run from the repository root: python3 tools/effects/make_effects.py
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "planes"))
from make_planes import comp, obj, ref, ref_comp, write  # noqa: E402

SFX = "sounds/sfx/"
LARGE = SFX + "explosion_large"
SMALL = SFX + "explosion_small"
WATER = SFX + "water_impact"
BULLET_HIT = SFX + "bullet_hit"
BULLET_SPLASH = SFX + "water_impact_bullet"
FAR = SFX + "explosion_far"

# name, particle preset, sound (None: silent), particle seed, far sound's volume (None: none)
#   The engine names the effects it spawns: targets spawn Explosion1-3, Explosion_Small, the
#   fires P_Fires001-004 and Fire_Huge_Flames_01; the player's plane Explosion12, P_Fires005,
#   Fire_Huge_Flames_01 and waterimpact0-1; rounds Explosion1-3, waterimpact0-1,
#   waterimpactbullet and explosion_bullet.
EFFECTS = [
    ("Explosion1", "explosion", LARGE, 21, 1.0),
    ("Explosion2", "explosion", LARGE, 22, 1.0),
    ("Explosion3", "explosion", LARGE, 23, 1.0),
    ("Explosion12", "explosion", LARGE, 24, 1.0),
    ("Explosion_Small", "explosion", SMALL, 25, 0.6),
    ("explosion_bullet", "explosion", BULLET_HIT, 26, None),
    ("P_Fires001", "fire", None, 31, None),
    ("P_Fires002", "fire", None, 32, None),
    ("P_Fires003", "fire", None, 33, None),
    ("P_Fires004", "fire", None, 34, None),
    ("P_Fires005", "fire", None, 35, None),
    ("Fire_Huge_Flames_01", "fire", None, 36, None),
    ("waterimpact0", "water_splash", WATER, 41, None),
    ("waterimpact1", "water_splash", WATER, 42, None),
    ("waterimpactbullet", "water_splash", BULLET_SPLASH, 43, None),
]

# Metres at which a blast starts to fade, and beyond which it fades no more. The near crack
# carries to the distance where ExplosionVFX hands over to the far rumble (250 m), which is made
# to be heard across the map.
BLAST_NEAR = {"min_distance": 30.0, "max_distance": 1000.0}
BLAST_FAR = {"min_distance": 80.0, "max_distance": 4000.0}

# The missile outruns the fastest plane (about 255 m/s) by a third; a launch from a faster
# plane falls to this speed on its first frame.
MISSILE = {"maxSpeed": 350.0, "acceleration": 60.0, "rotationSpeed": 2.0, "hit_power": 100.0,
           "missDistanceThreshold": 10.0}
BULLET = {"speed": 900.0, "hit_power": 5.0}
# Light and draggy, so a flare falls behind and below the plane that dropped it.
FLARE_BODY = {"mass": 1.0, "drag": 0.6, "use_gravity": True}


def template(root):
    return {"objects": [root]}


def sound(clip, volume=1.0, **distances):
    return comp("AudioSource", clip={"asset": clip}, loop=False, play_on_enable=False,
                volume=volume, spatial_blend=1.0, **distances)


def effect(name, preset, clip, seed, far_volume):
    fields = {}
    components = [comp("ParticleSystem", preset=preset, play_on_enable=True, seed=seed)]
    children = []
    if clip is not None:
        near = BLAST_NEAR if far_volume is not None else {}
        components.append(sound(clip, **near))
        fields["near_sound"] = ref_comp("root", "AudioSource")
    if far_volume is not None:
        children.append(obj("FarSound", [sound(FAR, far_volume, **BLAST_FAR)], id="far"))
        fields["far_sound"] = ref_comp("far", "AudioSource")
    return template(obj(name, [comp("ExplosionVFX", **fields), *components], children, id="root"))


# RoundModel shapes (src/weapons/round_model.h).
MISSILE_SHAPE, PLUME_SHAPE, TRACER_SHAPE, FLARE_SHAPE = 0, 1, 2, 3

# The missile hangs by its middle from the planes' pylon mounts (missile_spawn_l/r), which sit
# 8 cm under the pylon; its body and launch lug reach up to the pylon.
MISSILE_BODY = {"shape": MISSILE_SHAPE, "length": 3.2, "radius": 0.11,
                "body_color": [0.9, 0.9, 0.87, 1.0], "accent_color": [0.95, 0.72, 0.16, 1.0]}
# The flame sits on the nozzle: half the body's length back, plus the nozzle.
PLUME = {"shape": PLUME_SHAPE, "length": 2.4, "radius": 0.11,
         "body_color": [1.0, 0.97, 0.85, 1.0], "accent_color": [1.0, 0.55, 0.15, 0.4]}
PLUME_AT = [0.0, 0.0, -1.64]
# A round covers 15 m a frame at 60 frames a second; a streak of 9 m reads as its flight. Seen
# from behind the gun it is nearly end on, so it is fat for a bullet, and farther off its core
# grows to stay 2 milliradians across: 2 pixels of a phone's 1080 at the chase view's 60
# degrees, inside a glow three times as wide.
TRACER = {"shape": TRACER_SHAPE, "length": 9.0, "radius": 0.12,
          "body_color": [1.0, 0.95, 0.7, 1.0], "accent_color": [1.0, 0.62, 0.18, 0.55],
          "min_view_angle": 0.002}
# The decoy is meant to be seen: a burning ball that stays a few pixels wide however far off.
FLARE_CORE = {"shape": FLARE_SHAPE, "length": 1.0, "radius": 0.45,
              "body_color": [1.0, 0.99, 0.94, 1.0], "accent_color": [1.0, 0.66, 0.25, 0.45],
              "min_view_angle": 0.004}


def particles(seed, play_on_enable=False, **settings):
    return comp("ParticleSystem", settings=settings, play_on_enable=play_on_enable, seed=seed)


# The flare's own effects: a flickering halo round the ball, white-hot sparks thrown off as it
# burns, and the thick white smoke it leaves hanging.
FLARE_HALO = dict(start_lifetime=[0.15, 0.3], start_speed=[0.0, 1.5], start_size=[2.4, 3.4],
                  start_color=[1.0, 0.94, 0.78, 0.75], end_color=[1.0, 0.5, 0.12, 0.0], end_size=0.6,
                  rate_over_time=40.0, shape=1, shape_radius=0.2, simulation_space=0)
FLARE_SPARKS = dict(start_lifetime=[0.3, 0.7], start_speed=[4.0, 9.0], start_size=[0.12, 0.25],
                    start_color=[1.0, 0.95, 0.7, 1.0], end_color=[1.0, 0.45, 0.1, 0.0],
                    end_size=0.3, gravity=0.6, drag=1.5, rate_over_time=30.0, burst=20, shape=1,
                    shape_radius=0.2, simulation_space=1, max_particles=200)
FLARE_SMOKE = dict(start_lifetime=[2.5, 3.5], start_speed=[0.0, 0.6], start_size=[2.2, 3.2],
                   start_color=[0.96, 0.95, 0.93, 0.75], end_color=[0.75, 0.75, 0.76, 0.0],
                   end_size=3.0, gravity=-0.02, rate_over_time=10.0, rate_over_distance=2.5,
                   shape=1, shape_radius=0.3, simulation_space=1, max_particles=600)


# The missile's smoke: a thin white thread at the missile that swells and thins out behind it
# (it starts at the missile's middle, so it must be thin where it still crosses the body).
MISSILE_SMOKE = dict(start_lifetime=[2.5, 3.5], start_speed=[0.0, 0.4], start_size=[0.3, 0.45],
                     start_color=[0.94, 0.94, 0.93, 0.75], end_color=[0.62, 0.62, 0.64, 0.0],
                     end_size=14.0, rate_over_time=5.0, rate_over_distance=3.0, shape=1,
                     shape_radius=0.05, simulation_space=1, max_particles=2500)


def missile():
    fields = dict(MISSILE, trailVFX=ref_comp("trail", "ParticleSystem"),
                  audioSource=ref_comp("root", "AudioSource"), plume=ref("plume"))
    return template(obj("missile0", [
        comp("Missile", **fields),
        comp("MissileTracking"),
        comp("AudioSource", clip={"asset": SFX + "missile_flight"}, loop=True,
             play_on_enable=False, volume=1.0, spatial_blend=1.0),
        comp("MeshRenderer"),
        comp("RoundModel", **MISSILE_BODY),
    ], [
        obj("Trail", [particles(11, **MISSILE_SMOKE)], id="trail"),
        obj("Plume", [comp("MeshRenderer"), comp("RoundModel", **PLUME)], id="plume",
            active=False, position=PLUME_AT),
    ], id="root"))


def bullet():
    return template(obj("bullet0", [comp("Bullet", **BULLET), comp("MeshRenderer"),
                                    comp("RoundModel", **TRACER)], id="root"))


def flare():
    return template(obj("flare0", [
        comp("Flare", flare=ref_comp("glow", "ParticleSystem"),
             sparks=ref_comp("sparks", "ParticleSystem"), rb=ref_comp("root", "RigidBody"),
             flareSound=ref_comp("root", "AudioSource")),
        comp("RigidBody", **FLARE_BODY),
        # Its pop and hiss, heard from the cockpit it leaves behind.
        sound(SFX + "flare", 0.8, min_distance=10.0, max_distance=400.0),
        comp("MeshRenderer"),
        comp("RoundModel", **FLARE_CORE),
    ], [
        obj("Glow", [particles(12, **FLARE_HALO)], id="glow"),
        obj("Sparks", [particles(13, **FLARE_SPARKS)], id="sparks"),
        # A flare is spawned as it is dropped, so its smoke starts with it.
        obj("Smoke", [particles(14, play_on_enable=True, **FLARE_SMOKE)], id="smoke"),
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
