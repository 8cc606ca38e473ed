#!/usr/bin/env python3
"""Writes assets/city.json, the city the gameplay scene is built from.

The city is a grid: streets every 100 m in both directions, one lane each
way, sidewalks along the blocks, a building on every block but the lake's.
Everything the game reads about the world (streets, lanes, junctions,
sidewalk waypoint areas, police spawn areas, buildings, parked vehicles,
ramps, the lake and its respawn point, the player's start, the walkable
triangles of the nav mesh and the scene values) is in the file; the game
does not make up geography of its own.

    python3 scripts/make_city.py [OUT]
"""
import json
import math
import random
import sys

PITCH = 100.0        # distance between parallel streets
LINES = 13           # streets per direction: 1200 m x 1200 m
ROAD_HALF = 8.0      # half the carriageway
SIDEWALK_OUT = 12.0  # sidewalk from 8 m to 12 m off the street's centre line
LANE_OFFSET = 3.5    # lane centre off the street's centre line
LAKE_BLOCK = (2, 2)  # the block that holds the water instead of a building

rnd = random.Random(8)


def r(v):
    return round(v, 3)


def junction_id(i, j):
    return i * LINES + j


def main(out):
    size = PITCH * (LINES - 1)
    junctions = [{"id": junction_id(i, j), "pos": [i * PITCH, 0.0, j * PITCH]}
                 for i in range(LINES) for j in range(LINES)]
    streets = []
    lanes = []

    def add_street(a, b):
        streets.append({"from": a, "to": b, "width": ROAD_HALF * 2, "lanes": 2})
        pa, pb = junctions[a]["pos"], junctions[b]["pos"]
        for (s, e, fs, fe) in ((pa, pb, a, b), (pb, pa, b, a)):
            dx, dz = e[0] - s[0], e[2] - s[2]
            length = math.hypot(dx, dz)
            # Right-hand traffic: the lane sits to the right of its heading.
            rx, rz = dz / length, -dx / length
            lanes.append({"from": fs, "to": fe,
                          "points": [[r(s[0] + rx * LANE_OFFSET), 0.0, r(s[2] + rz * LANE_OFFSET)],
                                     [r(e[0] + rx * LANE_OFFSET), 0.0, r(e[2] + rz * LANE_OFFSET)]]})

    for i in range(LINES):
        for j in range(LINES):
            if i + 1 < LINES:
                add_street(junction_id(i, j), junction_id(i + 1, j))
            if j + 1 < LINES:
                add_street(junction_id(i, j), junction_id(i, j + 1))

    buildings, walk_areas, walkable = [], [], []

    def quad(x0, z0, x1, z1):
        # Wound so that each face's normal points up.
        walkable.extend([[r(x0), 0.0, r(z0)], [r(x1), 0.0, r(z1)], [r(x1), 0.0, r(z0)],
                         [r(x0), 0.0, r(z0)], [r(x0), 0.0, r(z1)], [r(x1), 0.0, r(z1)]])

    for bi in range(LINES - 1):
        for bj in range(LINES - 1):
            x0, z0 = bi * PITCH, bj * PITCH
            x1, z1 = x0 + PITCH, z0 + PITCH
            cx, cz = x0 + PITCH / 2, z0 + PITCH / 2
            inner = PITCH - 2 * SIDEWALK_OUT
            # Streets and sidewalks around the block are walkable; the block's
            # middle is a building (or the lake) and is not.
            quad(x0, z0, x1, z0 + SIDEWALK_OUT)
            quad(x0, z1 - SIDEWALK_OUT, x1, z1)
            quad(x0, z0 + SIDEWALK_OUT, x0 + SIDEWALK_OUT, z1 - SIDEWALK_OUT)
            quad(x1 - SIDEWALK_OUT, z0 + SIDEWALK_OUT, x1, z1 - SIDEWALK_OUT)
            if (bi, bj) != LAKE_BLOCK:
                height = rnd.choice([12, 18, 24, 30, 45, 60])
                buildings.append({"center": [cx, height / 2, cz], "size": [inner, height, inner]})
            # The sidewalk ring, 10 m off the street lines, as the block's
            # pedestrian waypoints: three on each side.
            s = 10.0
            pts = []
            for t in (0.2, 0.5, 0.8):
                pts.append([r(x0 + s + (PITCH - 2 * s) * t), 0.0, z0 + s])
                pts.append([x1 - s, 0.0, r(z0 + s + (PITCH - 2 * s) * t)])
                pts.append([r(x1 - s - (PITCH - 2 * s) * t), 0.0, z1 - s])
                pts.append([x0 + s, 0.0, r(z1 - s - (PITCH - 2 * s) * t)])
            walk_areas.append({"name": f"Sidewalk_{bi}_{bj}", "center": [cx, 1.0, cz],
                               "size": [PITCH - 4, 2.0, PITCH - 4], "waypoints": pts})

    # Police come on foot from the street corners: a spawn area at every
    # other junction, its waypoints on the four sidewalk corners.
    police_areas = []
    for i in range(0, LINES, 2):
        for j in range(0, LINES, 2):
            x, z = i * PITCH, j * PITCH
            pts = [[x + dx, 0.0, z + dz] for dx in (-10.0, 10.0) for dz in (-10.0, 10.0)
                   if 0 <= x + dx <= size and 0 <= z + dz <= size]
            police_areas.append({"name": f"PoliceSpawn_{i}_{j}", "center": [x, 1.0, z],
                                 "size": [24.0, 2.0, 24.0], "waypoints": pts})

    parked = []
    for n in range(24):
        i, j = rnd.randrange(1, LINES - 1), rnd.randrange(0, LINES - 1)
        along = j * PITCH + rnd.uniform(20, 80)
        side = rnd.choice((-1, 1))
        horizontal = n % 2 == 0
        pos = [along, 0.0, i * PITCH + side * 6.5] if horizontal else [i * PITCH + side * 6.5, 0.0, along]
        heading = (90.0 if side > 0 else 270.0) if horizontal else (0.0 if side < 0 else 180.0)
        parked.append({"kind": "bike" if n % 4 == 3 else "car", "pos": [r(p) for p in pos],
                       "heading": heading})

    # A car and a bike at the kerb beside the player's start.
    parked.append({"kind": "car", "pos": [606.5, 0.0, 662.0], "heading": 0.0})
    parked.append({"kind": "bike", "pos": [606.5, 0.0, 626.0], "heading": 0.0})

    ramps = []
    for (i, j) in ((3, 6), (6, 3), (8, 8), (10, 5), (5, 10), (6, 6)):
        ramps.append({"center": [i * PITCH + 50.0, 0.6, j * PITCH - LANE_OFFSET],
                      "size": [4.0, 0.4, 8.0], "pitch": 15.0, "heading": 90.0})

    lx, lz = LAKE_BLOCK[0] * PITCH + PITCH / 2, LAKE_BLOCK[1] * PITCH + PITCH / 2
    water = [{"name": "Lake", "center": [lx, -1.0, lz], "size": [PITCH - 2 * SIDEWALK_OUT, 4.0,
                                                                PITCH - 2 * SIDEWALK_OUT],
              "respawn": [lx, 0.0, LAKE_BLOCK[1] * PITCH + 10.0], "respawnHeading": 0.0}]

    city = {
        "name": "Downtown grid",
        "version": 1,
        "bounds": {"min": [0.0, -10.0, 0.0], "max": [size, 100.0, size]},
        "playerStart": {"pos": [610.0, 0.0, 640.0], "heading": 0.0},
        "junctions": junctions,
        "streets": streets,
        "lanes": lanes,
        "sidewalkAreas": walk_areas,
        "policeSpawnAreas": police_areas,
        "buildings": buildings,
        "parkedVehicles": parked,
        "ramps": ramps,
        "water": water,
        "walkableTriangles": walkable,
        "values": {
            "layers": {"Default": 0, "Player": 8, "HumanAI": 9, "Police": 10, "Vehicle": 11,
                       "Walkways": 12, "PoliceSpawn": 13, "Buildings": 14, "Water": 4,
                       "Pickups": 15, "Wreck": 16, "Ramp": 17},
            "tags": {"player": "Player", "police": "Police", "pedestrian": "NPC",
                     "handleTrigger": "HandleTrigger", "policeVehicleTags": ["Police"],
                     "waterTags": ["Player", "NPC", "Police"]},
            "pools": [
                {"key": "NPC", "template": "Pedestrian", "size": 16},
                {"key": "BikeDriver", "template": "BikeRider", "size": 6},
                {"key": "CarDriver", "template": "CarDriver", "size": 16},
                {"key": "MeleeUnit", "template": "PoliceMelee", "size": 6},
                {"key": "PistolUnit", "template": "PolicePistol", "size": 5},
                {"key": "ShotGunUnit", "template": "PoliceShotgun", "size": 4},
                {"key": "RifleUnit", "template": "PoliceRifle", "size": 3},
                {"key": "CashPickUp", "template": "CashPickUp", "size": 8},
                {"key": "DestroyedCar", "template": "DestroyedCar", "size": 3},
                {"key": "DestroyedBike", "template": "DestroyedBike", "size": 2}],
            "pedestrians": {"NpcCount": [4, 6, 8, 10, 12], "HumanInstantiateTime": 2.0,
                            "offsetDistanceHumans": 35.0, "clearDistance": 150.0,
                            "DeadReturnTime": 5.0, "maxItemsToSpawn": 3, "health": 100.0},
            "police": {"alertThreshold": [6.0, 8.0, 10.0, 14.0, 18.0], "health": 150.0,
                       "sounds": ["police_siren_1", "police_siren_2", "police_radio"],
                       "catchRadius": 10.0},
            "traffic": {"cars": 8, "bikes": 3, "swapCars": 3, "swapBikes": 1, "carHealth": 500.0, "bikeHealth": 250.0,
                        "speed": 11.0},
            "vehicles": {"damageThreshold": 10.0, "carFieldOfView": 55.0,
                         "bikeFieldOfView": 60.0, "cameraHeight": 3.0, "cameraDistance": 7.0},
            "helicopter": {"hoverHeight": 50.0, "moveSpeed": 5.0, "rotateSpeed": 20.0,
                           "radius": 30.0, "fallSpeed": 10.0, "shootInterval": 3.0},
            "minimap": {"offset": [0.0, 50.0, 0.0]}
        },
    }
    with open(out, "w") as f:
        json.dump(city, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/city.json")
