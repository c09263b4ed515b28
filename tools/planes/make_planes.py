#!/usr/bin/env python3
"""Writes the plane templates from the one table assets/tables/planes.json:
assets/Planes/plane<N>.template.json (0-14) and
assets/Enemies/Enemy_Planes/eneymy_plane<N>.template.json (0-4, the name is spelled so).

A row holds a plane's shop data, base stats, a few flight numbers and its shape; everything
else (part names, mounts, cameras, colliders, sounds) follows from those here, so that all
templates carry the same parts under the same names. The meshes themselves are built at run
time by the Airframe component from the shape columns, which also places the parts it knows.

Run from the repository root: python3 tools/planes/make_planes.py
"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "assets" / "tables" / "planes.json"

PLAYER_LAYER = 8
ENEMY_LAYER = 9
# Every player plane weighs the same: a carrier launch hands the plane over to a new body of
# this mass, so the plane flies alike whichever way it started.
PLANE_MASS = 1000.0
# The physics step the touch controls' torque is scaled by (the middle graphics tier's).
TORQUE_STEP = 0.025
# Fraction of the angular velocity the flight model takes away per second on an axis without input.
DAMPING = 0.8
# Degrees the chase view looks down from the plane's heading.
CHASE_TILT = 9.0
# Degrees the cockpit view looks down from the plane's heading.
COCKPIT_TILT = 4.0
# Ground (10) and solid (13): what the low-altitude ray looks for.
GROUND_MASK = (1 << 10) | (1 << 13)
# What the crosshair's aiming ray meets: enemy planes (9), ground and solid objects; never the
# player's own plane.
AIM_MASK = (1 << ENEMY_LAYER) | GROUND_MASK


def colour(hex_text, alpha=1.0):
    value = hex_text.lstrip("#")
    return [round(int(value[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


def rows(table, columns_key, rows_key):
    columns = table[columns_key]
    for row in table[rows_key]:
        if len(row) != len(columns):
            raise SystemExit(f"{TABLE}: a row of {rows_key} has {len(row)} values, "
                             f"{len(columns)} columns expected: {row[0]}")
        yield dict(zip(columns, row))


def obj(name, components=(), children=(), **extra):
    made = {"name": name}
    made.update(extra)
    made["components"] = list(components)
    if children:
        made["children"] = list(children)
    return made


def comp(kind, **fields):
    return {"kind": kind, "fields": fields}


def ref(object_id):
    return {"object": object_id}


def ref_comp(object_id, kind):
    return {"component": object_id, "kind": kind}


def airframe(row, simple):
    fields = {
        "fuselage_length": row["length"],
        "fuselage_width": row["width"],
        "fuselage_height": row["height"],
        "wing_span": row["span"],
        "wing_root_chord": row["root_chord"],
        "wing_tip_chord": row["tip_chord"],
        "wing_sweep": row["sweep"],
        "wing_position": row["wing_position"],
        "delta": row["delta"],
        "canards": row["canards"],
        "tails": row["tails"],
        "engines": row["engines"],
        "intakes": row["intakes"],
        "body_color": colour(row["body"]),
        "accent_color": colour(row["accent"]),
    }
    if simple:
        # Enemy paint: darker and warmer glass and metal to go with their palettes.
        fields["glass_color"] = [0.35, 0.22, 0.12, 1.0]
        fields["metal_color"] = [0.25, 0.22, 0.2, 1.0]
    return comp("Airframe", **fields)


def exhausts(row, effects):
    """The engines' exhaust points; with `effects`, the glowing nozzle, flame and smoke that
    follow the throttle."""
    made = []
    for engine in range(row["engines"]):
        ident = f"exhaust{engine}"
        if not effects:
            made.append(obj(f"Exhaust{engine}", [
                comp("ParticleSystem", preset="engine_exhaust", seed=engine + 1)
            ], id=ident, rotation=[0, 180, 0]))
            continue
        made.append(obj(f"Exhaust{engine}", [
            comp("MeshRenderer"),
            comp("ParticleSystem", preset="smoke_trail", seed=engine + 1, emission_enabled=False),
            comp("JetVFX", mat_jet_engine=ref_comp(ident, "MeshRenderer"),
                 heat_haze=ref(f"{ident}_haze"), pivot_flames=ref(f"{ident}_flames"),
                 particles_smoke=[ref_comp(ident, "ParticleSystem")]),
        ], [
            obj("Flames", [comp("MeshRenderer")], id=f"{ident}_flames"),
            obj("HeatHaze", [], id=f"{ident}_haze"),
        ], id=ident, rotation=[0, 180, 0]))
    return made


def vapours():
    return [obj(name, [comp("ParticleSystem", preset="wing_vapour", play_on_enable=False,
                            emission_enabled=False, seed=seed)], id=name)
            for seed, name in enumerate(["WingVapor_l", "WingVapor_r", "MidVapor_l",
                                         "MidVapor_r"], start=3)]


def audio(name, clip, object_id, loop=True):
    return obj(name, [comp("AudioSource", clip={"asset": clip}, loop=loop, play_on_enable=False,
                           volume=0.0 if loop else 1.0, spatial_blend=1.0)], id=object_id)


def collider_boxes(row):
    """The player plane's box colliders (their fields): the fuselage and one slab for both
    wings."""
    half_h = row["height"] / 2
    return [
        {"size": [row["width"], row["height"], row["length"]]},
        {"center": [0, -0.1 * half_h, -0.05 * row["length"]],
         "size": [row["span"], 0.3, row["root_chord"]]},
    ]


def unit_moments(boxes):
    """Moments of inertia per unit mass about local x, y and z, as the physics computes them: each
    box's share of the mass follows its volume, taken about the common centre of mass. The
    products of inertia that the wing's small offset adds are left out; they are tiny."""
    centres = [box.get("center", [0, 0, 0]) for box in boxes]
    volumes = [box["size"][0] * box["size"][1] * box["size"][2] for box in boxes]
    total = sum(volumes)
    centre = [sum(v * c[i] for v, c in zip(volumes, centres)) / total for i in range(3)]
    moments = [0.0, 0.0, 0.0]
    for volume, box_centre, box in zip(volumes, centres, boxes):
        offset = [box_centre[i] - centre[i] for i in range(3)]
        for axis in range(3):
            a, b = [i for i in range(3) if i != axis]
            own = (box["size"][a] ** 2 + box["size"][b] ** 2) / 12.0
            moments[axis] += volume / total * (own + offset[a] ** 2 + offset[b] ** 2)
    return moments


def player_template(number, row):
    length, width, height, span = row["length"], row["width"], row["height"], row["span"]
    half_h = height / 2
    cockpit_z = 0.3 * length
    surfaces = ["aileron_l", "aileron_r", "elevator_l", "elevator_r", "rudder0"]
    if row["tails"] == 2:
        surfaces.append("rudder1")
    surfaces += ["brakeFlap_l0", "brakeFlap_l1", "brakeFlap_r0", "brakeFlap_r1"]

    body_children = [obj(name, [comp("MeshRenderer")], id=name) for name in surfaces]
    body_children += [
        obj("landing_gear_down", [comp("MeshRenderer")], id="gear_down"),
        obj("landing_gear_up", [comp("MeshRenderer")], id="gear_up", active=False),
        obj("CockpitCap", [], [
            obj("Windshield", [comp("MeshRenderer")], id="windshield"),
            obj("WindshieldRain", [comp("MeshRenderer")], id="windshield_rain", active=False),
        ], id="cockpit_cap"),
        obj("Cockpit", [comp("MeshRenderer")], [
            obj("Pilot", [comp("MeshRenderer")], id="pilot"),
            # The pilot's eyes, a little behind the hidden head and looking down past the
            # nose so the cockpit's rim and the nose frame the view.
            obj("InteriorCamera", [], id="cam_interior",
                position=[0, round(0.3 * half_h + 0.42, 3), round(-0.02 * length - 0.1, 3)],
                rotation=[COCKPIT_TILT, 0, 0]),
        ], id="cockpit"),
        *exhausts(row, effects=True),
        *vapours(),
        obj("missile_spawn_l", [], id="pylon_l"),
        obj("missile_spawn_r", [], id="pylon_r"),
        obj("Muzzle", [], id="muzzle"),
        obj("DamageSmokeLow", [comp("ParticleSystem", preset="smoke_trail")], id="smoke_low",
            active=False, position=[0, 0, -0.3 * length]),
        obj("DamageSmokeBig", [comp("ParticleSystem", preset="fire")], id="smoke_big",
            active=False, position=[0, 0, -0.3 * length]),
        obj("Crashed", [comp("MeshRenderer")], id="crashed", active=False),
    ]
    body = obj("Body", [comp("MeshRenderer"), airframe(row, simple=False)], body_children,
               id="body")

    view_distance = round(8 + 0.6 * length, 2)
    # The chase view stands back far enough that a long plane with its flames clears the flight
    # screen's bottom bar.
    chase_distance = round(8 + 0.9 * length, 2)
    boxes = collider_boxes(row)
    colliders = obj("Colliders", [comp("BoxCollider", **box) for box in boxes], id="colliders",
                    tag="Player", layer=PLAYER_LAYER)

    audios = obj("Audios", [], [
        audio("Engine", "sounds/sfx/engine_player", "audio_engine"),
        audio("LowAltitude", "sounds/sfx/alarm", "audio_low_altitude", loop=False),
        audio("Warning", "sounds/sfx/alarm", "audio_warning", loop=False),
        audio("LowSpeed", "sounds/sfx/stall_warning", "audio_low_speed", loop=False),
        # The gun and the missile warning repeat for as long as the trigger is held or a missile
        # closes in; the weapons start and stop them.
        obj("MachineGun", [comp("AudioSource", clip={"asset": "sounds/sfx/gun"}, loop=True,
                                play_on_enable=False, volume=1.0, spatial_blend=1.0)],
            id="audio_machinegun"),
        obj("MissileAlert", [comp("AudioSource", clip={"asset": "sounds/sfx/missile_warning"},
                                  loop=True, play_on_enable=False, volume=1.0,
                                  spatial_blend=0.0)],
            id="audio_missilealert"),
    ], id="audios")

    cameras = [
        obj("TopCamera", [], id="cam_top", position=[0, 4 + 0.6 * span, -0.2 * length],
            rotation=[70, 0, 0]),
        obj("FrontCamera", [], id="cam_front", position=[0, 0.8, 0.5 * length + 5],
            rotation=[5, 180, 0]),
        # The chase view sits on CameraLookAtPoint and looks the way it faces. Its parent is the
        # place behind and above the plane, tilted down a little so the plane sits just below
        # the middle of the picture; that hangs from ExtCameraPlacement at the plane's centre,
        # which the view turns to swing round the plane. The view moves CameraLookAtPoint back
        # along its parent's axis with the throttle.
        obj("ExtCameraPivot", [], [
            obj("ExtCameraPlacement", [], [
                obj("ExtCameraMount", [], [
                    obj("CameraLookAtPoint", [], id="cam_look"),
                ], position=[0, round(0.25 * chase_distance, 3), -chase_distance],
                    rotation=[CHASE_TILT, 0, 0]),
            ], id="cam_ext_place"),
        ], id="cam_ext_pivot"),
    ]
    effects = [
        obj("Arrows3D", [], id="arrows", position=[0, 2.5, 0.5 * length + 8]),
        obj("Arrows3DExt", [], id="arrows_ext", position=[0, 2.5, 0.5 * length + 8]),
        obj("Arrows3DInt", [], id="arrows_int", position=[0, 0.9, cockpit_z + 3]),
        obj("WaterTrail", [comp("ParticleSystem", preset="water_splash")], id="water_trail",
            active=False, position=[0, -2, -0.5 * length]),
        obj("WaterSplash", [comp("ParticleSystem", preset="water_splash", seed=2)],
            id="water_splash", active=False, position=[0, -2, -0.5 * length]),
        obj("WaterTrailEffect", [], id="water_effect", active=False),
        obj("ShadowShowroom", [], id="shadow", active=False, position=[0, -1.5 * height, 0]),
        obj("FakePilotPos", [], id="fake_pilot", position=[-0.5 * width - 1.5, -1.8, cockpit_z]),
    ]

    speed = row["speed"]
    turn = row["turn"]
    rate = row["rate"]
    mass = PLANE_MASS
    # Torque per rad/s^2 about each local axis under the touch controls, which apply the torque
    # scaled by the physics step; each axis has its own moment, as the physics computes it.
    pitch_torque, yaw_torque, _ = (mass * m / TORQUE_STEP for m in unit_moments(boxes))
    yaw_limit = round(0.4 * rate, 3)
    # rollPower does two jobs. In the simple scheme (the default) half of it turns the nose about
    # the vertical while the yaw damping works against it (the rudder input stays 0), so the turn
    # would settle at a rate of `settle` x its acceleration; sized so that this lies at 1.5 times
    # the yaw limit, the limit sets the turn rate and is reached in about 0.7 s. In the advanced
    # scheme it rolls the plane about the nose, whose moment is an eighth to a quarter of the yaw
    # moment: the roll reaches its limit within a few steps, and the last step's torque carries it
    # up to about a fifth past the limit (the flight model limits the rate before the step's
    # torque acts).
    settle = TORQUE_STEP / (1.0 - (1.0 - DAMPING) ** TORQUE_STEP)
    simple_turn = 1.5 * yaw_limit / settle
    vehicle = comp(
        "Vehicle",
        veh_id=number,
        flightController=ref_comp("root", "FlightController"),
        weaponController=ref_comp("root", "WeaponController"),
        vehicleCameras=ref_comp("root", "VehicleCameras"),
        ShadowShowroom=ref("shadow"),
        pivot_3darrows=ref("arrows"),
        pivot_3darrows_ext=ref("arrows_ext"),
        pivot_3darrows_int=ref("arrows_int"),
        particles_waterTrail=ref("water_trail"),
        particles_waterSplash=ref("water_splash"),
        waterTrail_effect=ref("water_effect"),
        effects_damage_low=ref("smoke_low"),
        effects_damage_big=ref("smoke_big"),
        gameObject_Crashed=ref("crashed"),
        gameObject_Pivot=ref("body"),
        gameObject_Audios=ref("audios"),
        gameObject_Interior=ref("cockpit"),
        pivotCockpitCap=ref("cockpit_cap"),
        pilot=ref("pilot"),
        fake_pilot_pos=ref("fake_pilot"),
        main_renderers=[ref_comp("body", "MeshRenderer")],
        windshield_normal=ref("windshield"),
        windshieldRain_object=ref("windshield_rain"),
        windshieldRain_mesh=ref_comp("windshield_rain", "MeshRenderer"),
        vehicleTuningParts={"asset": f"data/Tuning/plane{number}"},
        info_tier=row["tier"],
        price_credits=row["credits"],
        price_coins=row["coins"],
        info_speed=speed,
        info_agility=row["agility"],
        info_power=row["power"],
        info_armor=row["armor"],
        info_overall=row["overall"],
    )
    flight = comp(
        "FlightController",
        power=mass * row["thrust"],
        brakePower=round(mass * row["thrust"] * 0.6, 1),
        pitchPower=round(pitch_torque * turn, 1),
        rollPower=round(yaw_torque * simple_turn / 0.5, 1),
        yawPower=round(yaw_torque * turn * 0.35, 1),
        damping=DAMPING,
        alignSpeed=round(3 + 0.15 * number, 2),
        colliders=ref("colliders"),
        maxSpeed=round(speed / 3.0, 2),
        minSpeed=round(100 + 6 * number, 1),
        body_pivot=ref("body"),
        maxAngularVelocity_x=rate,
        maxAngularVelocity_y=yaw_limit,
        maxAngularVelocity_z=round(1.8 * rate, 3),
        audio_engine=ref_comp("audio_engine", "AudioSource"),
        audio_low_altitude=ref_comp("audio_low_altitude", "AudioSource"),
        audio_warning=ref_comp("audio_warning", "AudioSource"),
        audio_low_speed=ref_comp("audio_low_speed", "AudioSource"),
        groundCheck_layers=GROUND_MASK,
        jetVFX=ref_comp("exhaust0", "JetVFX"),
        animate_landing_gear=False,
        landing_gear_down=ref("gear_down"),
        landing_gear_up=ref("gear_up"),
        wing_vapor_l=ref_comp("WingVapor_l", "ParticleSystem"),
        wing_vapor_r=ref_comp("WingVapor_r", "ParticleSystem"),
        mid_vapor_l=ref_comp("MidVapor_l", "ParticleSystem"),
        mid_vapor_r=ref_comp("MidVapor_r", "ParticleSystem"),
        **{name: ref(name) for name in surfaces},
    )
    if row["engines"] == 2:
        flight["fields"]["jetVFX2"] = ref_comp("exhaust1", "JetVFX")
    cams = comp(
        "VehicleCameras",
        needs_interior_change=False,
        needs_human_hide=True,
        interiorMesh=ref("cockpit"),
        exteriorMesh=ref("body"),
        human_mesh=ref("pilot"),
        interiorCamera=ref("cam_interior"),
        topCamera=ref("cam_top"),
        frontCamera=ref("cam_front"),
        extCameraPlacement=ref("cam_ext_place"),
        extCameraPivot=ref("cam_ext_pivot"),
        CameraLookAtPoint=ref("cam_look"),
        viewDistance=view_distance,
        viewHeight=20.0,
        viewMinDistance=round(3.8 + 0.15 * length, 2),
        showroom_cam_dist=round(0.8 * max(span, length) + 4, 2),
    )
    weapons = comp(
        "WeaponController",
        vehicle=ref_comp("root", "Vehicle"),
        flightController=ref_comp("root", "FlightController"),
        missile_spawn_l=ref("pylon_l"),
        missile_spawn_r=ref("pylon_r"),
        machinegun_transform=ref("muzzle"),
        hitLayers=AIM_MASK,
        audio_machinegun=ref_comp("audio_machinegun", "AudioSource"),
        audio_missilealert=ref_comp("audio_missilealert", "AudioSource"),
    )
    body_rb = comp("RigidBody", mass=mass, never_sleep=True, use_gravity=False, drag=0.2,
                   angular_drag=2.0, interpolate=True, continuous=True)
    root = obj(f"plane{number}", [vehicle, flight, weapons, body_rb, cams],
               [body, colliders, audios, *cameras, *effects],
               id="root", tag="Player", layer=PLAYER_LAYER)
    return {"objects": [root]}


def enemy_fields(number):
    """An enemy plane's target values: later planes are tougher, worth more and fire sooner and
    more precisely."""
    return {
        "health": 100 + 20 * number,
        "points": 800 + 100 * number,
        "mRigidbody": ref_comp("root", "RigidBody"),
        "enemyType": 1,
        "canAttack": True,
        "canShootMissiles": True,
        "canShootBullets": True,
        "shootingPosition_bullets": ref("muzzle"),
        "shootingPosition_missiles": ref("launcher"),
        "attackTime": 8 - number,
        "shooting_precision": round(0.1 + 0.02 * number, 2),
        "crashObject": ref("crashed"),
    }


def pilot_fields(number):
    """An enemy plane's pilot: later planes fly faster and turn harder. The pilot idles until the
    plane is handed to it as a survival enemy or a battle bot, so route-flown wave planes keep
    their route."""
    return {
        "minSpeed": 40 + 2 * number,
        "maxSpeed": 80 + 5 * number,
        "turnSpeed": round(2.0 + 0.1 * number, 2),
    }


def enemy_template(number, row):
    # The Airframe fills "Crashed" with the burnt body; it burns and smokes once released.
    crashed = obj("Crashed", [comp("MeshRenderer")], [
        obj("Fire", [comp("ParticleSystem", preset="fire", seed=5)]),
        obj("Smoke", [comp("ParticleSystem", preset="smoke_trail", seed=6)]),
    ], id="crashed", active=False)
    body = obj("Body", [comp("MeshRenderer"), airframe(row, simple=True)],
               [*exhausts(row, effects=False), crashed],
               id="body")
    colliders = obj("Colliders", [
        comp("BoxCollider", size=[row["width"], row["height"], row["length"]]),
        comp("BoxCollider", center=[0, 0, -0.05 * row["length"]],
             size=[row["span"], 0.3, row["root_chord"]]),
    ], id="colliders", tag="Enemy", layer=ENEMY_LAYER)
    engine = audio("Engine", "sounds/sfx/engine_enemy", "audio_engine")
    launcher = obj("MissileLauncher", [], id="launcher",
                   position=[0, -0.5 * row["height"], 0.1 * row["length"]])
    muzzle = obj("Muzzle", [], id="muzzle", position=[0, 0, 0.5 * row["length"]])
    rigid = comp("RigidBody", mass=row["mass"], is_kinematic=True, use_gravity=False,
                 never_sleep=True, interpolate=True)
    root = obj(f"eneymy_plane{number}", [comp("Enemy", **enemy_fields(number)), rigid,
                                              comp("AIPlane", **pilot_fields(number))],
               [body, colliders, engine, launcher, muzzle], id="root",
               tag="Enemy", layer=ENEMY_LAYER)
    return {"objects": [root]}


def rounded(value):
    if isinstance(value, float):
        return round(value, 4)
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


def write(path, template):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(rounded(template), indent=1) + "\n")


def main():
    table = json.loads(TABLE.read_text())
    planes = list(rows(table, "plane_columns", "planes"))
    enemies = list(rows(table, "enemy_columns", "enemies"))
    for number, row in enumerate(planes):
        write(ROOT / "assets" / "Planes" / f"plane{number}.template.json",
              player_template(number, row))
    for number, row in enumerate(enemies):
        write(ROOT / "assets" / "Enemies" / "Enemy_Planes" / f"eneymy_plane{number}.template.json",
              enemy_template(number, row))
    print(f"wrote {len(planes)} plane and {len(enemies)} enemy templates")


if __name__ == "__main__":
    main()
