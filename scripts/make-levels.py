#!/usr/bin/env python3
"""Writes the gameplay scene GamePlay_Final_2: every level of the game.

    scripts/make-levels.py            # rewrites content/scenes/GamePlay_Final_2.scene.json
    scripts/make-levels.py --check    # exit 1 when the committed scene differs from the output

The output is deterministic (no randomness, no clock), so the committed scene is exactly what
this script writes. Levels sit side by side on one navmesh, far enough apart
that no level's obstacles reach another's ground; only the played level is active.
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENE = os.path.join(ROOT, "content", "scenes", "GamePlay_Final_2.scene.json")

# Level origins: four columns 80 m apart, two rows 130 m apart.
COLUMN_STEP = 80.0
ROW_STEP = 130.0


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def binding(target, component, method):
    return {"target": ref(target), "component": component, "method": method}


def block(name, pos, size, color, nav="Obstacle", rot=None, mesh="box"):
    """A solid piece of scenery: a box collider and a primitive mesh of the same size."""
    o = {"name": name, "transform": {"position": list(pos)}}
    if rot is not None:
        o["transform"]["rotation"] = [0, rot, 0]
    comps = [{"type": "BoxCollider", "fields": {"size": list(size)}}]
    if nav:
        comps[0]["fields"]["navArea"] = nav
    o["components"] = comps
    o["children"] = [{
        "name": "Mesh",
        "transform": {"scale": list(size)},
        "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": list(color) + [1]}}],
    }]
    return o


def prop(name, pos, scale, color, mesh):
    """Decoration without a collider."""
    return {
        "name": name,
        "transform": {"position": list(pos), "scale": list(scale)},
        "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": list(color) + [1]}}],
    }


def point(name, pos):
    return {"name": name, "transform": {"position": list(pos)}}


def path(name, points):
    return {
        "name": name,
        "components": [{"type": "PathContainer"}],
        "children": [point("Waypoint %d" % i, p) for i, p in enumerate(points)],
    }


# ---- themes ---------------------------------------------------------------------------------

THEMES = {
    "village": {"ground": (0.42, 0.4, 0.3), "wall": (0.66, 0.6, 0.5), "roof": (0.55, 0.3, 0.22),
                "crate": (0.5, 0.38, 0.22), "sand": (0.62, 0.56, 0.4), "sun": (1, 0.96, 0.88),
                "intensity": 1.0, "ambient": (0.35, 0.35, 0.38), "fog": (0.7, 0.75, 0.8), "fogEnd": 220},
    "night": {"ground": (0.2, 0.22, 0.24), "wall": (0.34, 0.36, 0.4), "roof": (0.2, 0.22, 0.28),
              "crate": (0.3, 0.26, 0.2), "sand": (0.36, 0.34, 0.28), "sun": (0.55, 0.62, 0.85),
              "intensity": 0.45, "ambient": (0.16, 0.18, 0.24), "fog": (0.08, 0.1, 0.16), "fogEnd": 120},
    "desert": {"ground": (0.7, 0.6, 0.42), "wall": (0.78, 0.7, 0.55), "roof": (0.6, 0.5, 0.36),
               "crate": (0.48, 0.4, 0.28), "sand": (0.74, 0.66, 0.48), "sun": (1, 0.93, 0.8),
               "intensity": 1.1, "ambient": (0.42, 0.38, 0.32), "fog": (0.85, 0.78, 0.65), "fogEnd": 260},
    "hill": {"ground": (0.3, 0.4, 0.24), "wall": (0.5, 0.52, 0.5), "roof": (0.3, 0.32, 0.34),
             "crate": (0.36, 0.34, 0.24), "sand": (0.55, 0.52, 0.38), "sun": (0.95, 0.95, 1),
             "intensity": 0.9, "ambient": (0.3, 0.34, 0.36), "fog": (0.6, 0.66, 0.72), "fogEnd": 200},
}


# ---- levels ---------------------------------------------------------------------------------
#
# A level: theme, route positions (local x, z), waves. Each wave lists its members:
#   ("rifle" | "rocket", x, z)   a soldier at (x, z) that patrols beside that spot and, once
#                                alerted, runs to the cover behind the crate in front of it
#   ("armed" | "truck", side)     an armed jeep or gun truck driving in from the far end
# "transport": the wave index the troop transport brings (its soldiers follow it on foot and are
# alerted when it stops). "ride": the player rides a truck along the road instead of walking.
# Difficulty rises with the level: soldier health, bullet damage and aim improve.

LEVELS = [
    {"name": "Village checkpoint", "landmark": "gate", "theme": "village",
     "route": [(0, 12), (-6, 26), (3, 40)],
     "waves": [[("rifle", -4, 30), ("rifle", 5, 32)],
               [("rifle", -8, 44), ("rifle", 2, 46), ("rocket", 9, 50)],
               [("rifle", -3, 58), ("rifle", 6, 60), ("rifle", 0, 64)]]},
    {"name": "Market square", "landmark": "market", "theme": "village",
     "route": [(0, 12), (7, 26), (-4, 40), (2, 54)],
     "waves": [[("rifle", -5, 32), ("rifle", 4, 34), ("rocket", 0, 38)],
               [("rifle", 8, 46), ("rifle", -2, 48), ("rifle", 4, 52)],
               [("rocket", -8, 58), ("rifle", -3, 60), ("rifle", 5, 62)],
               [("rifle", -6, 72), ("rifle", 0, 74), ("rocket", 7, 76)]]},
    {"name": "River bridge", "landmark": "bridge", "theme": "hill",
     "route": [(0, 14), (-5, 30), (4, 46)],
     "waves": [[("rifle", -6, 36), ("rifle", 6, 36), ("rocket", 0, 42), ("rifle", -10, 40)],
               [("armed", -1), ("rifle", 9, 50), ("rifle", -4, 52)],
               [("rifle", -7, 58), ("rocket", -2, 62), ("rifle", 4, 60), ("rifle", 8, 64), ("rifle", 0, 68)]]},
    {"name": "Fuel depot", "landmark": "depot", "theme": "desert", "transport": 2,
     "route": [(0, 12), (6, 28), (-3, 44)],
     "waves": [[("rifle", -6, 32), ("rifle", 3, 34), ("rocket", 8, 38), ("rifle", -1, 40)],
               [("truck", 1), ("rifle", -5, 48), ("rocket", -9, 52)],
               [("rifle", -8, 60), ("rocket", -2, 62), ("rifle", 4, 62), ("rifle", 9, 60), ("rifle", 0, 68)]]},
    {"name": "Radar hill", "landmark": "radar", "theme": "hill", "ride": True,
     "route": [(0, 8), (0, 28), (0, 48), (0, 66)],
     "waves": [[("rifle", -10, 26), ("rifle", 10, 30), ("rocket", -8, 36)],
               [("rifle", 11, 46), ("rocket", -11, 48), ("rifle", 9, 52)],
               [("armed", 1), ("rifle", -10, 64)],
               [("rocket", -9, 80), ("rifle", 8, 80), ("rifle", -3, 84), ("rocket", 4, 86)]]},
    {"name": "Airfield", "landmark": "airfield", "theme": "desert", "transport": 1,
     "route": [(0, 12), (-7, 28), (5, 44), (-2, 58)],
     "waves": [[("rifle", -5, 32), ("rocket", 0, 36), ("rifle", 6, 34), ("rifle", -9, 38)],
               [("rifle", -8, 48), ("rifle", 4, 50), ("rocket", 10, 53)],
               [("armed", -1), ("truck", 1)],
               [("rocket", -7, 72), ("rifle", -2, 74), ("rifle", 3, 72), ("rocket", 8, 76), ("rifle", 0, 80)]]},
    {"name": "Harbour docks", "landmark": "harbour", "theme": "night", "transport": 3,
     "route": [(0, 12), (6, 26), (-5, 40), (3, 54)],
     "waves": [[("rifle", -4, 30), ("rifle", 5, 32), ("rocket", -9, 36)],
               [("rifle", 9, 44), ("rocket", 2, 48), ("rifle", -4, 46), ("rifle", 6, 50)],
               [("truck", -1), ("rifle", 7, 60)],
               [("rifle", -8, 68), ("rocket", -3, 70), ("rifle", 2, 72), ("rocket", 7, 74), ("rifle", 0, 78)]]},
    {"name": "Armoured push", "landmark": "traps", "theme": "night", "transport": 2,
     "route": [(0, 12), (-6, 26), (5, 40), (-2, 54), (3, 66)],
     "waves": [[("rifle", -5, 30), ("rocket", 3, 34), ("rifle", 8, 32), ("rifle", -9, 36)],
               [("armed", 1), ("rifle", -6, 44), ("rocket", 4, 48)],
               [("rifle", -8, 56), ("rifle", -2, 58), ("rocket", 5, 60), ("rifle", 9, 58)],
               [("truck", -1), ("armed", 1)],
               [("rocket", -8, 76), ("rifle", -4, 78), ("rocket", 0, 82), ("rifle", 4, 78), ("rocket", 8, 80)]]},
]

# Per-level reward table of the scene's PlayerDataManager (the campaign's cash per level).
LEVEL_REWARDS = [500, 650, 800, 1000, 1200, 1500, 1700, 2000]

GROUND_HALF_WIDTH = 22.0
GROUND_NEAR = -8.0
GROUND_FAR = 96.0


def level_origin(i):
    return (float((i % 4) * COLUMN_STEP), 0.0, float((i // 4) * ROW_STEP))


def difficulty(i):
    """Soldier settings of level i: the first level forgives, the last one punishes."""
    t = i / (len(LEVELS) - 1)
    return {
        "health": round(80 + 70 * t),
        "damage": round(3 + 4 * t, 2),
        "inaccuracy": round(3.0 - 2.0 * t, 2),
        "walk": 1.0,
        "run": round(3.5 + 1.0 * t, 2),
        "fireDelay": [round(1.0 + 0.5 * t, 2), round(2.0 + 1.0 * t, 2)],
        "attackDelay": [round(2.0 - 0.8 * t, 2), round(3.5 - 1.2 * t, 2)],
        "vehicleHealth": round(1.0 + 0.5 * t, 2),
    }


def soldier(kind, name, lvl_path, wave_path, x, z, diff, theme_night, alert_walk_from=None):
    """A soldier instance with its patrol beside (x, z) and its cover route behind the crate."""
    prefab = "Enemies/RocketSoldier" if kind == "rocket" else "Enemies/Soldier"
    root = "/".join([wave_path, name])
    patrol = lvl_path + "/Routes/" + name + "Patrol"
    cover = lvl_path + "/Routes/" + name + "Cover"
    ctrl = {
        "loopType": "AI",
        "onStart": True,
        "moveToPath": True,
        "EnemyPingPong": True,
        "walkingPints": ref(patrol, "PathContainer"),
        "AttackingPoints": ref(cover, "PathContainer"),
        "WalkSpeed": diff["walk"],
        "RunningSpeed": diff["run"],
        "inaccuracy": diff["inaccuracy"],
        "Target": ref("/Player/Head"),
    }
    if kind == "rifle":
        # Rocket soldiers keep their launcher's damage and their own rhythm of rockets and hides.
        ctrl.update({"Damage": diff["damage"], "FireDelay": diff["fireDelay"], "AttackDelay": diff["attackDelay"]})
    if theme_night:
        ctrl["PausedTime"] = [2, 4]
    o = {
        "prefab": prefab,
        "name": name,
        "transform": {"position": [x, 0, z], "rotation": [0, 180, 0]},
        "overrides": [
            {"path": "", "component": "Enemy_Health",
             "fields": {"MainCanvas": ref("/Canvas"), "enemyHealth": diff["health"]}},
            {"path": "", "component": "Enemy_Controller", "fields": ctrl},
        ],
    }
    return o, root


def soldier_routes(name, x, z, walk_from=None):
    """Patrol: a few steps either side of the post (or the walk in behind a transport);
    cover: the crate's lee, then a second spot beside it."""
    if walk_from is not None:
        patrol = [walk_from, (x, z + 6)]
    else:
        patrol = [(x - 2.5, z + 1.5), (x + 2.5, z + 1.5)]
    cover = [(x, z), (x + (2.4 if x <= 0 else -2.4), z)]
    return [path(name + "Patrol", [(px, 0, pz) for px, pz in patrol]),
            path(name + "Cover", [(cx, 0, cz) for cx, cz in cover])]


def vehicle_way(lvl, side, stop_z, half_width, taken):
    """A vehicle's drive in from the far end on its side of the road to its firing point, its
    width kept clear of every crate: the first lane and stop of the candidates that fit."""
    crates = [(m[1], m[2] - 1.2) for members in lvl["waves"] for m in members if m[0] in ("rifle", "rocket")]
    for s in (side, -side):
        for dz in (0, 4, -3, 8):
            for lane in (10.5, 8.5, 6.0):
                for stop in (3.0, 1.5, 5.0, 0.0, 7.0):
                    way = [(s * lane, GROUND_FAR - 4), (s * lane, min(stop_z + dz + 12, GROUND_FAR - 8)),
                           (s * stop + 0.0, stop_z + dz)]  # + 0.0: no "-0" in the file
                    if any(abs(way[-1][0] - x) < 5 and abs(way[-1][1] - z) < 7 for x, z in taken):
                        continue  # another vehicle of the level stops there
                    if all(_segment_gap(a[0], a[1], b[0], b[1], cx, cz, 0.8, 0.6)[0] >= half_width + 0.3
                           for a, b in zip(way, way[1:]) for cx, cz in crates):
                        taken.append(way[-1])
                        return way
    raise SystemExit("no clear way for a vehicle stopping at z %g" % stop_z)


def vehicle(kind, name, wave_path, lvl_path, side, stop_z, diff, lvl, taken):
    prefab = "Vehicles/ArmedVehicle" if kind == "armed" else "Vehicles/TroopVehicle"
    height = 0.7 if kind == "armed" else 1.1
    route_name = name + "Path"
    way = vehicle_way(lvl, side, stop_z, 1.0 if kind == "armed" else TRUCK_HALF_WIDTH, taken)
    pts = [(x, height, z) for x, z in way]
    health = (100 if kind == "armed" else 150) * diff["vehicleHealth"]
    mover = {
        "path": ref(lvl_path + "/Routes/" + route_name, "PathContainer"),
        "rotateToPath": True,
        "events": [{"waypoint": 2, "event": [binding(wave_path + "/" + name, "Enemy_VahicleController",
                                                     "VahicleReachedToPointOfFire")]}],
    }
    ctrl = {"MainCanvas": ref("/Canvas"), "enemyHealth": round(health)}
    if kind == "truck":
        ctrl["Target"] = ref("/Player/Head")
    o = {
        "prefab": prefab,
        "name": name,
        "transform": {"position": list(pts[0]), "rotation": [0, 180, 0]},
        "overrides": [
            {"path": "", "component": "PathMover", "fields": mover},
            {"path": "", "component": "Enemy_VahicleController", "fields": ctrl},
        ],
    }
    return o, path(route_name, pts)


def house(name, x, z, w, d, h, th):
    return {
        "name": name,
        "transform": {"position": [x, 0, z]},
        "children": [
            block("Walls", (0, h / 2, 0), (w, h, d), th["wall"]),
            prop("Roof", (0, h + 0.25, 0), (w + 0.6, 0.5, d + 0.6), th["roof"], "box"),
            prop("Door", (0, 1.0, -d / 2 - 0.02), (1.2, 2.0, 0.05), (0.25, 0.2, 0.16), "box"),
        ],
    }


def tree(name, x, z):
    return {
        "name": name,
        "transform": {"position": [x, 0, z]},
        "children": [
            block("Trunk", (0, 1.5, 0), (0.5, 3.0, 0.5), (0.36, 0.26, 0.16), mesh="cylinder"),
            prop("Crown", (0, 3.6, 0), (2.6, 2.6, 2.6), (0.2, 0.36, 0.18), "sphere"),
        ],
    }


def landmark(kind, th):
    """What a level is known by, built beyond its far wall (or above the way) from primitives
    without colliders, so neither the navmesh nor the fight sees it."""
    far = GROUND_FAR + 8
    parts = [prop("Backdrop", (0, -0.05, far), (GROUND_HALF_WIDTH * 2 + 20, 0.1, 24), th["ground"], "box")]
    if kind == "gate":
        parts += [prop("PostW", (-4, 3, GROUND_FAR + 2), (1, 6, 1), th["wall"], "box"),
                  prop("PostE", (4, 3, GROUND_FAR + 2), (1, 6, 1), th["wall"], "box"),
                  prop("Beam", (0, 6.2, GROUND_FAR + 2), (9, 0.8, 1), th["roof"], "box")]
    elif kind == "market":
        for k, x in enumerate((-12, -4, 4, 12)):
            parts += [prop("Stall%d" % k, (x, 1, far - 4), (5, 2, 3), th["crate"], "box"),
                      prop("Awning%d" % k, (x, 2.4, far - 4), (5.6, 0.2, 3.6),
                           ((0.7, 0.2, 0.2), (0.2, 0.4, 0.7), (0.8, 0.7, 0.2), (0.3, 0.6, 0.3))[k], "box")]
        parts.append(prop("Minaret", (16, 7, far + 4), (2.4, 14, 2.4), th["wall"], "cylinder"))
    elif kind == "bridge":
        parts += [prop("River", (0, 0.0, far), (GROUND_HALF_WIDTH * 2 + 20, 0.12, 10), (0.2, 0.35, 0.5), "box"),
                  prop("Deck", (0, 0.5, far), (7, 0.4, 12), th["wall"], "box"),
                  prop("RailW", (-3.3, 1.1, far), (0.3, 0.8, 12), th["roof"], "box"),
                  prop("RailE", (3.3, 1.1, far), (0.3, 0.8, 12), th["roof"], "box")]
    elif kind == "depot":
        for k, x in enumerate((-14, -6, 6, 14)):
            parts.append(prop("Tank%d" % k, (x, 3, far), (6, 6, 6), (0.75, 0.72, 0.66), "cylinder"))
    elif kind == "radar":
        parts += [prop("Mast", (0, 6, far + 4), (1, 12, 1), (0.5, 0.5, 0.52), "cylinder"),
                  prop("Dish", (0, 12.5, far + 4), (7, 4, 1.2), (0.85, 0.86, 0.88), "sphere"),
                  prop("Hut", (-8, 1.5, far), (6, 3, 5), th["wall"], "box")]
    elif kind == "airfield":
        parts += [prop("Runway", (0, 0.02, far + 2), (GROUND_HALF_WIDTH * 2 + 16, 0.04, 8), (0.25, 0.25, 0.27), "box"),
                  prop("Hangar", (-14, 4, far + 2), (14, 8, 10), (0.5, 0.52, 0.5), "box"),
                  prop("Fuselage", (10, 1.6, far + 2), (2.2, 2.2, 12), (0.6, 0.62, 0.6), "capsule"),
                  prop("Wings", (10, 1.6, far + 3), (14, 0.3, 2.4), (0.55, 0.57, 0.55), "box")]
    elif kind == "harbour":
        parts += [prop("Sea", (0, -0.3, far + 4), (GROUND_HALF_WIDTH * 2 + 20, 0.1, 16), (0.06, 0.12, 0.2), "box")]
        for k, x in enumerate((-15, -9, 9, 15)):
            parts.append(prop("Container%d" % k, (x, 1.3 + (k % 2) * 2.6, GROUND_FAR + 2), (2.4, 2.6, 6),
                              ((0.6, 0.2, 0.15), (0.15, 0.35, 0.6), (0.2, 0.5, 0.3), (0.7, 0.55, 0.15))[k], "box"))
        parts.append(prop("Crane", (0, 9, far), (1.2, 18, 1.2), (0.8, 0.6, 0.1), "box"))
        parts.append(prop("Jib", (0, 17.5, far - 4), (1, 1, 14), (0.8, 0.6, 0.1), "box"))
    elif kind == "traps":
        for k, x in enumerate(range(-16, 17, 4)):
            parts += [prop("TrapA%d" % k, (x, 0.6, GROUND_FAR + 3), (1.8, 0.25, 0.25), (0.3, 0.3, 0.32), "box"),
                      prop("TrapB%d" % k, (x, 0.6, GROUND_FAR + 3), (0.25, 0.25, 1.8), (0.3, 0.3, 0.32), "box")]
    return {"name": "Landmark", "children": parts}


def make_level(i, lvl):
    th = THEMES[lvl["theme"]]
    night = lvl["theme"] == "night"
    diff = difficulty(i)
    lvl_path = "/LevelsRoot/Level%d" % i
    ride = lvl.get("ride", False)
    scenery = []
    routes = []
    # Ground, its kerbs and the road.
    length = GROUND_FAR - GROUND_NEAR
    mid = (GROUND_FAR + GROUND_NEAR) / 2
    scenery.append(block("Ground", (0, -0.5, mid), (GROUND_HALF_WIDTH * 2, 1, length), th["ground"], nav="Walkable"))
    scenery.append(prop("Road", (0, 0.01, mid), (6, 0.02, length), tuple(c * 0.8 for c in th["ground"]), "box"))
    for side, sx in (("West", -GROUND_HALF_WIDTH + 0.5), ("East", GROUND_HALF_WIDTH - 0.5)):
        scenery.append(block("Wall" + side, (sx, 1.0, mid), (1, 2, length), th["wall"]))
    scenery.append(block("WallFar", (0, 1.5, GROUND_FAR - 0.5), (GROUND_HALF_WIDTH * 2, 3, 1), th["wall"]))
    scenery.append(block("WallNear", (0, 1.0, GROUND_NEAR + 0.5), (GROUND_HALF_WIDTH * 2, 2, 1), th["wall"]))
    # Houses and trees along the sides, clear of the lanes the soldiers use.
    for k, z in enumerate(range(6, int(GROUND_FAR) - 10, 22)):
        scenery.append(house("HouseW%d" % k, -17, z + (k % 2) * 4, 6, 8, 4 + (k % 3), th))
        scenery.append(house("HouseE%d" % k, 17, z + 8 - (k % 2) * 4, 6, 7, 3.5 + (k % 2), th))
        scenery.append(tree("TreeW%d" % k, -12.5, z + 12))
        scenery.append(tree("TreeE%d" % k, 12.5, z + 2))
    if night:
        for k, z in enumerate(range(10, int(GROUND_FAR), 20)):
            scenery.append(prop("Lamp%d" % k, (-9.5 if k % 2 else 9.5, 3.5, z), (0.3, 0.3, 0.3), (1, 0.9, 0.6), "sphere"))
    # The player's cover: sandbags just ahead of every route position, reaching past it on the
    # side away from the next position so the way on stays clear of their corner.
    for k, (x, z) in enumerate(lvl["route"]):
        if ride:
            continue
        nx = lvl["route"][k + 1][0] if k + 1 < len(lvl["route"]) else x
        shift = 0.0 if nx == x else (-0.6 if nx > x else 0.6)
        scenery.append(block("Sandbags%d" % k, (x + shift, 0.5, z + 2.4), (2.6, 1.0, 0.7), th["sand"]))
    # Barrels by the roadside, short of each next route position and clear of the soldiers'
    # posts: a lucky shot at one hurts whoever takes cover near it.
    for k, (x, z) in enumerate(lvl["route"][1:]):
        scenery.append({"prefab": "Fps/Barrel", "name": "Barrel%d" % k,
                        "transform": {"position": [10 if k % 2 else -10, 0, z - 5]},
                        "overrides": [{"path": "", "component": "CapsuleCollider",
                                       "fields": {"navArea": "Obstacle"}}]})

    # Route positions.
    route = {"name": "Route", "children": [point("Pos%d" % k, (x, 0, z)) for k, (x, z) in enumerate(lvl["route"])]}

    # Waves.
    waves = []
    transport_wave = lvl.get("transport")
    transport_stop = None
    vehicle_stops = []
    for w, members in enumerate(lvl["waves"]):
        wave_path = lvl_path + "/Wave%d" % w
        children = []
        stop_z = lvl["route"][min(w, len(lvl["route"]) - 1)][1] + 18
        for m, member in enumerate(members):
            kind = member[0]
            if kind in ("rifle", "rocket"):
                _, x, z = member
                name = ("Rocket" if kind == "rocket" else "Rifle") + "W%dS%d" % (w, m)
                walk_from = None
                if transport_wave == w:
                    transport_stop = transport_stop or (x, z)
                    walk_from = (x * 0.4, GROUND_FAR - 10)
                o, _ = soldier(kind, name, lvl_path, wave_path, x if walk_from is None else walk_from[0],
                               z if walk_from is None else walk_from[1], diff, night)
                if walk_from is not None:
                    # They walk in behind the transport and wait at their posts for its stop.
                    o["overrides"][1]["fields"]["EnemyPingPong"] = False
                children.append(o)
                routes.extend(soldier_routes(name, x, z, walk_from))
                # The crate the soldier hides behind, between it and the player.
                scenery.append(block("Crate" + name, (x, 0.6, z - 1.2), (1.6, 1.2, 1.2), th["crate"]))
            else:
                _, side = member
                name = ("ArmedVehicle" if kind == "armed" else "GunTruck") + "W%dV%d" % (w, m)
                o, p = vehicle(kind, name, wave_path, lvl_path, side, stop_z, diff, lvl, vehicle_stops)
                children.append(o)
                routes.append(p)
        waves.append({"name": "Wave%d" % w, "active": False, "children": children})

    extra = []
    level_fields = {
        "LevelName": lvl["name"],
        "CurrentLevel": ref(lvl_path),
        "Enemies": [ref(lvl_path + "/Wave%d" % w) for w in range(len(waves))],
        "PlayerStartPos": ref(lvl_path + ("/RideTruck/Seat" if ride else "/Start")),
        "isPlayerMove": not ride,
        "PlayerMove": [1] * len(waves) if not ride else [0] * len(waves),
        "PlayerPos": [ref(lvl_path + "/Route/Pos%d" % k) for k in range(len(lvl["route"]))],
    }
    if transport_wave is not None:
        tx, tz = transport_stop
        lane, stop = transport_lane(lvl, tx, tz)
        pts = [(lane, 1.1, GROUND_FAR - 6), (lane, 1.1, tz + 10), (stop, 1.1, tz + 4)]
        routes.append(path("TransportPath", pts))
        extra.append({
            "name": "Transport",
            "transform": {"position": list(pts[0]), "rotation": [0, 180, 0]},
            "components": [
                {"type": "PathMover", "fields": {
                    "path": ref(lvl_path + "/Routes/TransportPath", "PathContainer"), "speed": 4,
                    "rotateToPath": True,
                    "events": [{"waypoint": 2, "event": [binding("/LevelManager", "Level_Manager", "AlertEnemies")]}]}},
            ],
            "children": [
                prop("Body", (0, 0.4, 0), (2.6, 1.6, 6.4), (0.3, 0.32, 0.24), "box"),
                prop("Cab", (0, 1.5, 2.2), (2.4, 1.2, 1.8), (0.26, 0.28, 0.2), "box"),
                prop("Canvas", (0, 1.9, -1.0), (2.5, 1.4, 4.0), (0.4, 0.4, 0.3), "box"),
            ],
        })
        level_fields["isEnemyVahicleDroper"] = True
        level_fields["EnemyVahilce"] = ref(lvl_path + "/Transport", "PathMover")
        level_fields["VahicleStartWaveNo"] = [1 if w == transport_wave else 0 for w in range(len(waves))]
    if ride:
        stops = [(0, 0.9, z) for _, z in lvl["route"]]
        start = (0, 0.9, -4)
        for w in range(len(waves)):
            a = start if w == 0 else stops[w - 1]
            b = stops[w]
            routes.append(path("RidePath%d" % w, [a, (0, 0.9, (a[2] + b[2]) / 2), b]))
        extra.append({
            "name": "RideTruck",
            "transform": {"position": list(start)},
            "components": [
                {"type": "BoxCollider", "fields": {"size": [2.6, 1.6, 6]}},
                {"type": "PathMover", "fields": {"speed": 4, "rotateToPath": True}},
            ],
            "children": [
                prop("Body", (0, 0, 0), (2.6, 1.6, 6), (0.3, 0.34, 0.26), "box"),
                prop("Cab", (0, 1.2, 2.0), (2.4, 1.0, 1.8), (0.26, 0.3, 0.22), "box"),
                # The rider's cover: a steel plate across the bed in front of the seat.
                block("Rail", (0, 1.25, -0.4), (2.6, 0.9, 0.15), (0.2, 0.2, 0.18), nav=None),
                point("Seat", (0, 0.8, -1.5)),
            ],
        })
        level_fields["isPlayerOnVahicle"] = True
        level_fields["VahicleMover"] = ref(lvl_path + "/RideTruck", "PathMover")
        level_fields["VahilcePath"] = [ref(lvl_path + "/Routes/RidePath%d" % w, "PathContainer")
                                       for w in range(len(waves))]

    sun = {"name": "Sun", "transform": {"rotation": [50, -30 + i * 15, 0]},
           "components": [{"type": "DirectionalLight", "fields": {
               "color": list(th["sun"]), "intensity": th["intensity"],
               "ambient": list(th["ambient"]), "fogColor": list(th["fog"]),
               "fogStart": 20, "fogEnd": th["fogEnd"]}}]}
    children = [sun, point("Start", (0, 0, 0)), route,
                {"name": "Scenery", "children": scenery}, landmark(lvl["landmark"], th),
                {"name": "Routes", "children": routes}] + extra + waves
    root = {"name": "Level%d" % i, "transform": {"position": list(level_origin(i))}, "children": children}
    return root, level_fields


def tutorial_canvas():
    def rect(pos, size, anchor=(0.5, 0.5)):
        return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                    "anchoredPosition": list(pos), "sizeDelta": list(size)}}

    def label(name, text, pos, size, font):
        return {"name": name, "components": [rect(pos, size), {"type": "Text", "fields": {
            "text": text, "fontSize": font, "color": [1, 1, 1, 1], "alignment": "MiddleCenter",
            "raycastTarget": False}}]}

    def button(name, text, pos, method, component="InGameTutorial", target="/TutorialCanvas"):
        clicks = [binding(target, component, method)]
        if method == "SetPlayerDestToGo":
            clicks = [binding("/TutorialCanvas", "InGameTutorial", "DisableTutorialPanel"),
                      binding("/LevelManager", "Level_Manager", "SetPlayerDestToGo")]
        return {"name": name, "components": [rect(pos, (420, 110)),
                                             {"type": "Image", "fields": {"color": [0.95, 0.65, 0.15, 1]}},
                                             {"type": "Button", "fields": {"onClick": clicks}}],
                "children": [label("Label", text, (0, 0), (400, 100), 44)]}

    def panel(name, title, text, btn):
        return {"name": name, "active": False,
                "components": [rect((0, 0), (1100, 520)), {"type": "Image", "fields": {"color": [0.08, 0.1, 0.12, 0.92]}}],
                "children": [label("Title", title, (0, 170), (1000, 90), 60),
                             label("Message", text, (0, 30), (1000, 160), 38), btn]}

    panels = [
        panel("MoveForward", "MOVE ON", "The area is clear. Tap the arrow to run to the next cover.",
              button("GoButton", "GO", (0, -170), "SetPlayerDestToGo")),
        panel("Crouching", "TAKE COVER", "Hold the crouch button to duck behind the sandbags.",
              button("CloseButton", "OK", (0, -170), "DisableTutorialPanel")),
        panel("Grenade", "GRENADES", "Enemies in a group? Tap the grenade button to throw one.",
              button("CloseButton", "OK", (0, -170), "DisableTutorialPanel")),
        panel("MediPack", "MEDIKIT", "You are hurt. Tap the medikit to heal to full health.",
              button("CloseButton", "OK", (0, -170), "DisableTutorialPanel")),
    ]
    return {
        "name": "TutorialCanvas",
        "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5,
                                          "sortingOrder": 5}},
            {"type": "RectTransform"},
            {"type": "InGameTutorial", "fields": {
                "PanelRoot": ref("/TutorialCanvas/Tutorial"),
                "TutorialPanels": [ref("/TutorialCanvas/Tutorial/" + p["name"]) for p in panels]}},
        ],
        "children": [{"name": "Tutorial", "active": False,
                      "components": [{"type": "RectTransform", "fields": {
                          "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                          {"type": "Image", "fields": {"color": [0, 0, 0, 0.45]}}],
                      "children": panels}],
    }


def _segment_gap(ax, az, bx, bz, ox, oz, hx, hz):
    """Least distance between the segment a-b and the rectangle at (ox, oz) of half sizes hx, hz,
    with the point of the segment where it is least."""
    best = (1e9, ax)
    for t in range(0, 101):
        px, pz = ax + (bx - ax) * t / 100.0, az + (bz - az) * t / 100.0
        dx = max(abs(px - ox) - hx, 0.0)
        dz = max(abs(pz - oz) - hz, 0.0)
        d = (dx * dx + dz * dz) ** 0.5
        if d < best[0]:
            best = (d, px)
    return best


CLEARANCE = 1.5  # metres kept free either side of the straight way between route positions


def clear_the_way(lvl):
    """Moves soldiers' posts (and so their crates) sideways out of the player's way on foot: the
    player would otherwise weave round the crates and catch on their corners."""
    if lvl.get("ride"):
        return
    way = [(0, 0)] + list(lvl["route"])
    for w, members in enumerate(lvl["waves"]):
        for m, member in enumerate(members):
            if member[0] not in ("rifle", "rocket"):
                continue
            kind, x, z = member
            for _ in range(40):
                worst = None
                for k in range(1, len(way)):
                    (ax, az), (bx, bz) = way[k - 1], way[k]
                    gap, px = _segment_gap(ax, az, bx, bz, x, z - 1.2, 0.8, 0.6)
                    if gap < CLEARANCE and (worst is None or gap < worst[0]):
                        worst = (gap, px)
                if worst is None:
                    break
                x += 0.5 if x >= worst[1] else -0.5
            members[m] = (kind, x, z)


TRUCK_HALF_WIDTH = 1.3


def transport_lane(lvl, tx, tz):
    """The lane the transport drives down and where it stops beside its first soldier's post:
    the first candidate whose way keeps the truck's width clear of every crate."""
    crates = [(m[1], m[2] - 1.2) for members in lvl["waves"] for m in members if m[0] in ("rifle", "rocket")]
    for lane in (round(tx * 0.4 + 3, 2), 8.5, -8.5, 6.0, -6.0, 3.0, -3.0, 0.0, 10.5, -10.5):
        for stop in (tx + 3, tx - 3, tx + 4.5, tx - 4.5):
            if abs(stop) > 12 or abs(lane) > 12:
                continue
            way = [(lane, GROUND_FAR - 6), (lane, tz + 10), (stop, tz + 4)]
            if all(_segment_gap(a[0], a[1], b[0], b[1], cx, cz, 0.8, 0.6)[0] >= TRUCK_HALF_WIDTH + 0.3
                   for a, b in zip(way, way[1:]) for cx, cz in crates):
                return lane, stop
    raise SystemExit("no clear lane for the transport at (%g, %g)" % (tx, tz))


def route_clearance_faults():
    """What clear_the_way could not mend, and barrels in the way."""
    faults = []
    for i, lvl in enumerate(LEVELS):
        if lvl.get("ride"):
            continue
        obstacles = []
        for w, members in enumerate(lvl["waves"]):
            for m, member in enumerate(members):
                if member[0] in ("rifle", "rocket"):
                    obstacles.append(("crate of wave %d member %d" % (w, m), member[1], member[2] - 1.2, 0.8, 0.6))
                    if abs(member[1]) > GROUND_HALF_WIDTH - 8:
                        faults.append("level %d: wave %d member %d pushed against the houses" % (i, w, m))
        for k, (x, z) in enumerate(lvl["route"][1:]):
            obstacles.append(("barrel %d" % k, 10 if k % 2 else -10, z - 5, 0.35, 0.35))
        way = [(0, 0)] + list(lvl["route"])
        for k in range(1, len(way)):
            (ax, az), (bx, bz) = way[k - 1], way[k]
            for name, ox, oz, hx, hz in obstacles:
                if _segment_gap(ax, az, bx, bz, ox, oz, hx, hz)[0] < CLEARANCE:
                    faults.append("level %d: %s is in the way to route position %d" % (i, name, k - 1))
        posts = [(mem[1], mem[2]) for members in lvl["waves"] for mem in members if mem[0] in ("rifle", "rocket")]
        for a in range(len(posts)):
            for b in range(a + 1, len(posts)):
                if abs(posts[a][0] - posts[b][0]) < 3.0 and abs(posts[a][1] - posts[b][1]) < 2.5:
                    faults.append("level %d: posts %s and %s share a crate's place" % (i, posts[a], posts[b]))
    return faults


def make_scene():
    for lvl in LEVELS:
        clear_the_way(lvl)
    faults = route_clearance_faults()
    if faults:
        raise SystemExit("\n".join(faults))
    levels, fields = [], []
    for i, lvl in enumerate(LEVELS):
        root, f = make_level(i, lvl)
        levels.append(root)
        fields.append(f)
    start = level_origin(0)
    objects = [
        {"prefab": "Game/Player", "transform": {"position": list(start)}, "overrides": [
            {"path": "", "component": "FpsPlayer", "fields": {
                "healthSlider": ref("/Canvas/PlayerHud/HealthBar", "Slider"),
                "healthText": ref("/Canvas/PlayerHud/HealthBar/HealthText", "Text")}},
            {"path": "", "component": "Player_Health", "fields": {
                "healthText": ref("/Canvas/PlayerHud/HealthBar/HealthText", "Text")}},
        ]},
        {"prefab": "PrefabUI/GameHUD", "overrides": [
            {"path": "PlayerHud/WeaponSwitcher", "component": "Button",
             "fields": {"onClick": [binding("/GameManager", "InGameController", "NextWeapon")]}},
            {"path": "PlayerHud/RPGButton", "component": "Button",
             "fields": {"onClick": [binding("/GameManager", "InGameController", "SwitcherRPGToWeapon")]}},
            {"path": "PlayerHud/MoveArrow", "component": "Button",
             "fields": {"onClick": [binding("/LevelManager", "Level_Manager", "SetPlayerDestToGo")]}},
        ]},
        tutorial_canvas(),
        {"name": "LevelsRoot", "children": levels},
        {"name": "LevelManager", "components": [{"type": "Level_Manager", "fields": {
            "TotalLevels": fields,
            "PlayerObject": ref("/Player"),
            "PlayerInput": ref("/Player", "InputControl"),
            "EnemyLeftText": ref("/Canvas/PlayerHud/EnemyLeft", "Text"),
            "ref_InGameUIController": ref("/Canvas", "InGameUIController"),
            "MoveArrowButton": ref("/Canvas/PlayerHud/MoveArrow")}}]},
        {"name": "GameManager", "components": [
            {"type": "InGameController", "fields": {
                "PlayerHudCanvas": ref("/Canvas/PlayerHud"),
                "Player": ref("/Player"),
                "LevelsRoot": ref("/LevelsRoot"),
                "ref_InGameUIController": ref("/Canvas", "InGameUIController"),
                "ref_PlayerWeapon": ref("/Player", "WeaponHolder"),
                "WeaponSwitcherBtn": ref("/Canvas/PlayerHud/WeaponSwitcher"),
                "FireButton": ref("/Canvas/PlayerHud/FireButton"),
                "GrenadeButtonn": ref("/Canvas/PlayerHud/GrenadeButton"),
                "ReloadButton": ref("/Canvas/PlayerHud/ReloadButton"),
                "RGPButton": ref("/Canvas/PlayerHud/RPGButton")}},
            {"type": "PlayerDataManager", "fields": {"playerData": [
                {"leveNo": str(i + 1), "TotalReward": LEVEL_REWARDS[i], "TotalScore": float(LEVEL_REWARDS[i] // 10),
                 "MSG": lvl["name"].upper()} for i, lvl in enumerate(LEVELS)]}},
            {"type": "GameManager_Master"},
            {"type": "GameManager_References", "fields": {"playerTag": "Player", "enemyTag": "Enemy"}},
        ]},
    ]
    head = ("// The gameplay scene: every level of the game, one tree each under LevelsRoot, side by side\n"
            "// on one navmesh. Level_Manager plays the level the mission catalogue selected; the HUD canvas\n"
            "// is PrefabUI/GameHUD, the hint panels are on TutorialCanvas.\n"
            "// Generated by scripts/make-levels.py: edit the script, not this file.\n")
    return head + json.dumps({"objects": objects}, indent=1) + "\n"


def main():
    outputs = {SCENE: make_scene()}
    if "--check" in sys.argv[1:]:
        stale = []
        for p, text in outputs.items():
            try:
                with open(p, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(os.path.relpath(p, ROOT))
        for p in stale:
            print("%s differs from scripts/make-levels.py's output; run the script" % p)
        return 1 if stale else 0
    for p, text in outputs.items():
        with open(p, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
