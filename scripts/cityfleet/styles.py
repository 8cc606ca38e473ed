"""Play styles: each writes one session's scenario for cityrun, drawing its
choices from the random source it is given, so a player's sessions replay.

Every line is a verb cityrun's scenario files take (docs/scenarios.md, "Scenario
files"). The menu is up about 8 s after the start and the city opens about
3 s after its play button is tapped.
"""
import json
import math

PLAY_AT = 9          # the main menu's play button
CITY_AT = 14         # the city is up by then
NEAR_START = 250.0   # how far from the player's start a roamer goes


def _menu(r, seconds, city, state):
    lines = []
    # Now and then a trip away from the app and back, as a phone's user does.
    if seconds > 60 and r.random() < 0.5:
        away = r.randint(20, seconds - 30)
        lines += [f"at {away} focus lost", f"at {away + r.randint(5, 20)} focus gained"]
    return lines


def _roamer(r, seconds, city, state):
    lines = [f"at {PLAY_AT} tap PlayButton"]
    t = CITY_AT
    if r.random() < 0.5:
        lines.append(f"at {t} attack pedestrian")
        t += 4
    # The parked car by the kerb near the start, then drives about town.
    lines += [f"at {t} walk 598 652", f"at {t + 5} enter car"]
    t += 10
    targets = city["lanePoints"]
    while t < seconds - 5:
        x, z = targets[r.randrange(len(targets))]
        lines.append(f"at {t} drive {x:.0f} {z:.0f}")
        if r.random() < 0.3:
            lines.append(f"at {t + 12} ram pedestrian")
        t += r.randint(20, 40)
    return lines


def _drive_about(r, t, seconds, city, lines):
    targets = city["lanePoints"]
    while t < seconds - 5:
        x, z = targets[r.randrange(len(targets))]
        lines.append(f"at {t} drive {x:.0f} {z:.0f}")
        t += r.randint(20, 40)
    return lines


# Street Sprint, the first mission, after its acceptance: the briefing
# skipped for free, the course's checkpoints on foot, each line leaving the
# walk its time (a line while the walk is under way only sends the player on
# to the same checkpoint), then the reward panel closed.
SPRINT_SKIP = 2
SPRINT_CHECKPOINTS = (33, 39, 61, 83)
SPRINT_CLOSE = 149


def _missions(r, seconds, city, state):
    """Plays the mission the player's saved progress offers: Street Sprint
    to its end while it is the one offered; a later mission (whose way this
    style does not know) is turned down, and the player drives about town."""
    lines = [f"at {PLAY_AT} tap PlayButton"]
    # The first offer comes MissionAskTime (30 s) after the city opens.
    offer = CITY_AT + 31
    skip = offer + 1 + SPRINT_SKIP
    if state.get("mission", 0) == 0 and skip + SPRINT_CLOSE < seconds - 5:
        lines += [f"at {offer} mission accept", f"at {offer + 1} mission continue",
                  f"at {skip} skip free"]
        lines += [f"at {skip + t} checkpoint" for t in SPRINT_CHECKPOINTS]
        lines.append(f"at {skip + SPRINT_CLOSE} mission close")
        return lines
    lines += [f"at {CITY_AT} walk 598 652", f"at {CITY_AT + 5} enter car",
              f"at {offer} mission reject"]
    return _drive_about(r, offer + 2, seconds, city, lines)


def _rewarded(r, seconds, city, state):
    lines = ["at 0 admob rewarded watch", "at 0 max rewarded watch",
             f"at {PLAY_AT} tap PlayButton"]
    t = CITY_AT + 2
    while t < seconds - 5:
        lines.append(f'at {t} facade rv Reward "FreeCash_RV"')
        t += r.randint(25, 45)
    return lines


STYLES = {"menu": _menu, "roamer": _roamer, "missions": _missions, "rewarded": _rewarded}


def load_city(path):
    """What the styles need of the city: the lane points near the start."""
    with open(path, encoding="utf-8") as f:
        city = json.load(f)
    start = city["playerStart"]["pos"]
    points = sorted({(round(p[0]), round(p[2])) for lane in city["lanes"] for p in lane["points"]
                     if math.hypot(p[0] - start[0], p[2] - start[2]) <= NEAR_START})
    return {"lanePoints": points}


def scenario(style, r, seconds, network, city, state=None):
    """The scenario text of one session; `state` is what the player's saved
    data held when the session began (`mission`: the mission offered next)."""
    # The first visit's tutorial stops the game until it is closed; a player
    # closes it as it comes up.
    lines = [f"# {style} player, {seconds} s on {network}", f"at 0 network {network}",
             "at 0 tutorial close"]
    lines += STYLES[style](r, seconds, city, state or {})
    return "\n".join(lines) + "\n"
