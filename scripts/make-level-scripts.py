#!/usr/bin/env python3
"""Writes the console scripts that play the shipped levels, from scripts/make-levels.py's table:
tests/levels/waves.rfc (every level cleared by direct kills) and tests/levels/routes.rfc (every
route walked, the ride ridden). Run it after changing the level table, run the scripts, and
review what they print before taking it as the new .expected files.
"""

import importlib.util
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.chdir(ROOT)
spec = importlib.util.spec_from_file_location("ml", "scripts/make-levels.py")
ml = importlib.util.module_from_spec(spec)
spec.loader.exec_module(ml)
L = ml.LEVELS
# --- waves script
out = ["# Every level of the shipped gameplay scene, by level index: the director opens the selected",
"# level only, counts its enemies, places the player, shows the first wave; each wave's enemies",
"# and vehicles are killed by direct calls and the next wave opens, until the mission completes.",
"# The player is invulnerable: this is about the level data, not the fight.",
"# waves.expected holds what it prints; each \"==\" line says what the lines after it show.",
"",
"load MainMenuUI"]
for i, lvl in enumerate(L):
    lp = "/LevelsRoot/Level%d" % i
    out += ["", "echo == level %d (%s): index, waves, enemies, only its own tree active, the player at its start" % (i, lvl["name"]),
            "set /MissionManager MissionManager SelectedLevel %d" % i,
            "load GamePlay_Final_2",
            "set %s FpsPlayer invulnerable true" % (lp + "/RideTruck/Seat/Player" if lvl.get("ride") else "/Player"),
            "get /LevelManager Level_Manager CurrentLevelNO",
            "get /LevelManager Level_Manager TotalWave",
            "get /GameManager InGameController TotalEnmey",
            "active %s" % lp,
            "active /LevelsRoot/Level%d" % ((i + 1) % len(L)),
            "find Player_Health",
            "get %s Transform position" % (lp + "/RideTruck/Seat/Player" if lvl.get("ride") else "/Player"),
            "get %s Transform position" % (lp + "/RideTruck/Seat" if lvl.get("ride") else lp + "/Start"),
            ]
    # wave groups inactive except wave 0
    out += ["echo == the first wave open, the second closed; the enemies of the first wave"]
    out += ["active %s/Wave0" % lp, "active %s/Wave1" % lp, "find Enemy_Health", "find Enemy_VahicleController",
            "text /Canvas/PlayerHud/EnemyLeft", "tap /Canvas/TapToPlay"]
    for w, members in enumerate(lvl["waves"]):
        if lvl.get("transport") == w:
            first = [m for m, mem in enumerate(members) if mem[0] in ("rifle", "rocket")][0]
            kind = "Rocket" if members[first][0] == "rocket" else "Rifle"
            sp = "%s/Wave%d/%sW%dS%d" % (lp, w, kind, w, first)
            out += ["echo == wave %d comes with the transport: not alerted when it opens; alerted when the transport stops" % w,
                    "get %s Enemy_Controller enemyState" % sp, "wait 25",
                    "get %s/Transport Transform position" % lp, "get %s Enemy_Controller enemyState" % sp]
        out.append("echo == wave %d killed: the wave index and enemies left after it" % w)
        has_soldier = False
        for m, mem in enumerate(members):
            if mem[0] in ("armed", "truck"):
                name = ("ArmedVehicle" if mem[0] == "armed" else "GunTruck") + "W%dV%d" % (w, m)
                out.append("call %s/Wave%d/%s Enemy_VahicleController ApplyDamage 1000" % (lp, w, name))
            else:
                has_soldier = True
        if has_soldier:
            out.append("call /LevelManager Level_Manager StartNextWaveForTesting")
        out += ["frames 2", "get /LevelManager Level_Manager CurrentWave", "text /Canvas/PlayerHud/EnemyLeft"]
    out += ["echo == the mission is complete", "get /GameManager InGameController isMissionComplete",
            "get /GameManager InGameController isGameOver"]
open("tests/levels/waves.rfc", "w").write("\n".join(out) + "\n")

# --- routes script
def kill(out, lp, w, members):
    soldiers = False
    for m, mem in enumerate(members):
        if mem[0] in ("armed", "truck"):
            name = ("ArmedVehicle" if mem[0] == "armed" else "GunTruck") + "W%dV%d" % (w, m)
            out.append("call %s/Wave%d/%s Enemy_VahicleController ApplyDamage 1000" % (lp, w, name))
        else:
            soldiers = True
    if soldiers:
        out.append("call /LevelManager Level_Manager StartNextWaveForTesting")
    out.append("frames 2")

out = ["# The player's way through every level of the shipped gameplay scene: on foot, the first route",
"# move starts by itself after the tap and each cleared wave offers the next (the move hint's GO",
"# button at level 0, the move arrow once the hint was seen); the player must stand on each route",
"# position in turn (a ray down on the player's layer 9 finds it there). The ride level carries the",
"# player on its truck from stop to stop. The player is invulnerable: the enemies' fire is not",
"# what this walks through. routes.expected holds what it prints.",
"",
"load MainMenuUI"]
for i, lvl in enumerate(L):
    lp = "/LevelsRoot/Level%d" % i
    ox, _, oz = ml.level_origin(i)
    out += ["", "echo == level %d (%s)" % (i, lvl["name"]),
            "set /MissionManager MissionManager SelectedLevel %d" % i,
            "load GamePlay_Final_2",
            "set %s FpsPlayer invulnerable true" % (lp + "/RideTruck/Seat/Player" if lvl.get("ride") else "/Player"),
            "tap /Canvas/TapToPlay"]
    if lvl.get("ride"):
        out += ["echo == on the truck's seat; the truck drives to its first stop"]
        out += ["find Player_Health", "wait 8", "get %s/RideTruck Transform position" % lp]
        for w, members in enumerate(lvl["waves"][:-1]):
            out.append("echo == wave %d cleared: the truck drives on to stop %d, the player still on it" % (w, w + 1))
            kill(out, lp, w, members)
            out += ["wait 8", "get %s/RideTruck Transform position" % lp, "find Player_Health"]
        continue
    for k, (x, z) in enumerate(lvl["route"]):
        if k > 0:
            out.append("echo == wave %d cleared: the way on to route position %d" % (k - 1, k))
            kill(out, lp, k - 1, lvl["waves"][k - 1])
            if i == 0 and k == 1:
                out += ["active /TutorialCanvas/Tutorial/MoveForward", "time",
                        "tap /TutorialCanvas/Tutorial/MoveForward/GoButton", "active /TutorialCanvas/Tutorial"]
            else:
                out += ["active /Canvas/PlayerHud/MoveArrow", "tap /Canvas/PlayerHud/MoveArrow",
                        "active /Canvas/PlayerHud/MoveArrow"]
        else:
            out.append("echo == the first move, by itself after the tap")
        out += ["wait 10", "get /Player InputControl isAgentMove",
                "raycast %g 6 %g 0 -1 0 512" % (ox + x, oz + z)]
    out += ["get /LevelManager Level_Manager playerPosIndex"]
open("tests/levels/routes.rfc", "w").write("\n".join(out) + "\n")
