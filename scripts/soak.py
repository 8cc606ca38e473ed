#!/usr/bin/env python3
"""Random play and random vendor answers, session after session on one data
directory, with the program's promises checked after each session.

    python3 scripts/soak.py --hours 2              # what CI runs
    python3 scripts/soak.py --hours 24 --seed 7    # the long form
    python3 scripts/soak.py --replay DIR/session-0004

Each session is a cityrun run with a scenario written from the seed: input,
network, focus, memory, battery, clock and frame-rate changes, every vendor's
replies (at once, never, late, twice, failing, an error), the city (walking,
fighting, cars and bikes, the HUD's buttons), the missions (offers, the
phone, cutscene skips, pickups), both ad networks' per-format answers and an
ad market profile of its own. After each one the report, the log and the
events are read and these must hold:
  - the run ended by itself with exit code 0 and its scenario was taken
    (sessions run with --keep-going: random play leaves scripted answers
    unused, which is no fault of the program);
  - the splash was left;
  - the time scale is 1 when the report's "ui" object lists no open panel
    that holds it, and the scale of one of them when it does;
  - no rewarded callback ran twice (each of the session's own requests ends
    at most once, and no more rewards were given than ads were watched);
  - no app-open ad was shown while the SDK held open ads paused;
  - the session count grew by one, and the saved coins moved only as the
    coin ledger says;
  - no error line that the session did not provoke.
A failure prints the seed, the session and the command that replays it, and
the run stops with exit status 1 (with --keep-going it runs every session
first and keeps every failing one). A passing run ends with a tally of what
its sessions did: how many ended in the city, missions accepted and
completed, panels open at the end, rewarded requests that ended, open-ad
pauses and app-open ads, and the people knocked down.
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

def late(rng):
    return "late {}".format(rng.choice([0.5, 1, 3, 8, 20]))


def firebase_reply(rng):
    return rng.choice(["now", "never", "twice", late(rng), 'error "{}"'.format(rng.choice(["denied", "timeout"]))])


def network_reply(rng):
    return rng.choice(["atonce", "never", "fail", "fail 2", late(rng), "twice", "twice 1"])


# Each entry: (weight, whether it may provoke error lines, line maker).
# Launch-time vendor answers matter only before the SDK asks, so they go at
# 0; the rest can come at any time.
def vendor_lines(rng):
    return [
        (3, True, lambda: "consent " + rng.choice(["info", "formreply"]) + " " + firebase_reply(rng)),
        (1, False, lambda: "consent form " + rng.choice(["required", "notrequired"])),
        (1, False, lambda: "consent user " + rng.choice(["accepts", "declines"])),
        (1, False, lambda: "consent ads " + rng.choice(["allowed", "refused"])),
        (1, True, lambda: "firebase dependencies " + rng.choice(["available", "missing"])),
        (3, True, lambda: "firebase " + rng.choice(["defaults", "fetch", "activate"]) + " " + firebase_reply(rng)),
        (1, True, lambda: "firebase value " + rng.choice(["AdsConfig", "LTVjson_Android", "MissionAskTime", "EasyMode"])
            + " " + rng.choice(['"{}"', '"garbage"', '"[1,2"', '"12"', '"true"'])),
        (2, True, lambda: "bytebrew init " + rng.choice(["now", "never", late(rng)])),
        (1, True, lambda: "bytebrew remote " + rng.choice(["never", late(rng)])),
        (1, True, lambda: "bytebrew fail {}".format(rng.randint(1, 5))),
        (2, True, lambda: "max init " + network_reply(rng)),
        (1, True, lambda: "max userid " + rng.choice(["ok", 'fail "denied"'])),
        (2, True, lambda: "admob init " + network_reply(rng)),
        (1, True, lambda: "appsflyer conversion " + rng.choice(["organic", "nonorganic adnet summer", "none", 'error "down"'])),
        (1, True, lambda: "appsflyer response " + rng.choice(["200", "403", "500"])),
    ]


def play_lines(rng):
    return [
        (4, False, lambda: "network " + rng.choice(["none", "carrier", "wifi"])),
        (4, False, lambda: "focus " + rng.choice(["lost", "gained"])),
        (2, False, lambda: "lowmemory"),
        (2, False, lambda: "battery {:.2f} {}".format(rng.random(), rng.choice(["charging", "discharging", "full", "notcharging", "unknown"]))),
        (1, False, lambda: "clock +{}".format(rng.choice([1, 6, 24, 48]))),
        (2, False, lambda: "fps {}".format(rng.choice([12, 20, 30, 45, 60]))),
        (2, False, lambda: "memory {} {}".format(rng.choice([150, 300, 800, 1500]), rng.choice([2048, 4096, 8192]))),
        (4, False, lambda: "tap " + rng.choice(["PlayButton", "PlayButton", "BackButton", "SettingsButton"])),
        (2, False, lambda: "nointernet " + rng.choice(["retry", "retry", "quit"])),
    ]


# The city's width, and places worth going to: the player's start, the
# missions' points, the ramps, the pickups, the lake.
CITY = 1200
PLACES = [(610, 640), (600, 700), (700, 800), (350, 603), (650, 303), (800, 300),
          (500, 500), (100, 400), (1000, 1000), (1040, 150), (250, 250)]


def place(rng):
    if rng.random() < 0.5:
        return rng.choice(PLACES)
    return rng.randint(0, CITY), rng.randint(0, CITY)


# The HUD's buttons. The ones that leave a panel are drawn more often than
# the ones that open it, so a session spends most of its time playing; going
# home or restarting takes the session out of the city for a while.
HUD_BUTTONS = [
    (6, "ResumeButton"), (1, "PauseButton"), (1, "RateUsButton"), (3, "GetInVehicleButton"),
    (3, "ActionButton"), (1, "PhoneButton"), (3, "PhoneBackButton"), (2, "CloseTutorialButton"),
    (4, "FailRestartButton"), (1, "FailHomeButton"), (1, "PauseRestartButton"),
    (1, "PauseHomeButton"), (1, "InstructionToggleButton"), (2, "AcceptMissionButton"),
    (1, "RejectMissionButton"), (2, "ContinueObjectiveButton"), (1, "DoubleRewardButton"),
    (2, "NoThanksButton"), (2, "ContinueButton"), (2, "MissionFailOkButton"),
    (2, "SkipButton"), (1, "SkipButtonWithAd"), (1, "DialPadButton"), (1, "NotesButton"),
    (1, "MessagesButton"), (1, "PlayButton"), (1, "PhoneTutorialDone"),
]


def weighted(rng, pairs):
    return rng.choices([v for _, v in pairs], weights=[w for w, _ in pairs])[0]


def city_lines(rng):
    return [
        (3, False, lambda: "walk {} {}".format(*place(rng))),
        (3, False, lambda: "attack " + rng.choice(["pedestrian", "pedestrian", "police"])),
        (2, False, lambda: "enter " + rng.choice(["car", "car", "bike"])),
        (2, False, lambda: "vehicle"),
        (2, False, lambda: "throttle {:.2f}".format(rng.uniform(-1, 1))),
        (2, False, lambda: "steer {:.2f}".format(rng.uniform(-1, 1))),
        (1, False, lambda: "brake " + rng.choice(["on", "off"])),
        (3, False, lambda: "drive {} {}".format(*place(rng))),
        (2, False, lambda: "ram " + rng.choice(["pedestrian", "police"])),
        (1, False, lambda: "stop"),
        (1, False, lambda: "key {} {}".format(rng.choice(["F", "Space", "W"]), rng.choice(["down", "up"]))),
        (9, False, lambda: "tap " + weighted(rng, HUD_BUTTONS)),
    ]


ZONES = ["CashPickUp0", "CashPickUp1", "HealthPickUp2", "GunPickUp3", "GunPickUp4", "StuntBike",
         "StuntRamp", "TheftStart", "SportsCar", "TheftGarage", "CheckPoint0"]
CHEATS = ["7861", "5266", "2580", "5366", "7246", "3648", "7669", "5893", "6686", "2870", "8262"]


def mission_lines(rng):
    return [
        (4, False, lambda: "mission " + rng.choice(["accept", "accept", "reject", "continue", "continue", "double", "close", "close"])),
        (3, False, lambda: "zone {} {}".format(rng.choice(["enter", "enter", "leave"]), rng.choice(ZONES))),
        (2, False, lambda: "checkpoint"),
        (2, False, lambda: "action"),
        (2, False, lambda: "skip " + rng.choice(["free", "video"])),
        (2, False, lambda: "dial " + (rng.choice(CHEATS) if rng.random() < 0.7 else str(rng.randint(0, 99999)))),
        (2, False, lambda: "phone " + rng.choice(["open", "close", "close", "tutorial"])),
        (2, False, lambda: "offer {} {}".format(*rng.choice([
            ("cash", "watch"), ("cash", "decline"), ("health", "watch"), ("health", "coins"),
            ("health", "decline"), ("gun", "watch"), ("gun", "coins"), ("gun", "decline")]))),
        (1, False, lambda: "pickup " + rng.choice(["GunPickUp3", "GunPickUp4"])),
        (1, False, lambda: "hurt {} {}".format(rng.choice(["Player", "ShipmentVan"]), rng.choice([10, 40, 150, 1000]))),
        (1, False, lambda: "van arrive"),
        (2, False, lambda: "tune " + rng.choice([
            "MissionAskTime {}".format(rng.choice([0, 5, 10, 30])),
            "SkipCutSceneOnRV " + rng.choice(["true", "false"]),
            "EasyMode " + rng.choice(["true", "false"]),
            "AdBreakUI " + rng.choice(["true", "false"]),
            "GunPickDefaultCash {}".format(rng.choice([0, 50, 500, -5, 99999999999])),
            "GunPickIncreaseCash {}".format(rng.choice([0, 25, 2147483647])),
            "PoliceStarsDecreaseTime {}".format(rng.choice([1, 10, 60]))])),
    ]


ADMOB_FORMATS = ["banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial", "appopen", "native"]
MAX_FORMATS = ["banner", "mrec", "interstitial", "rewarded", "appopen"]
FULL_SCREEN = {"interstitial", "rewarded", "rewardedinterstitial", "appopen"}
REWARDED = {"rewarded", "rewardedinterstitial"}
PLACEMENTS = ["Default", "Menu", "Selection", "GamePlay", "GamePlay1", "LevelComplete", "LevelFailed",
              "Revive", "Reward", "AdBreak", "SkipLevel", "Shop"]


def ad_line(rng):
    """One network's answer for one format (or all); a failed load or display
    may log an error line."""
    net = rng.choice(["admob", "max"])
    fmt = rng.choice(ADMOB_FORMATS if net == "admob" else MAX_FORMATS)
    what = ["nofill", "fill", "load", "click"]
    if fmt in FULL_SCREEN:
        what.append("displayfail")
    if fmt in REWARDED:
        what += ["skip", "watch", "watch"]
    w = rng.choice(what)
    if w in ("nofill", "fill") and rng.random() < 0.3:
        return False, "{} {}".format(net, w)
    if w == "load":
        reply = rng.choice(["atonce", "never", "fail", "fail 2", late(rng), "twice", "twice 1",
                            'error "busy"'])
        return reply.startswith(("fail", "error")), "{} {} load {}".format(net, fmt, reply)
    if w == "displayfail":
        return True, "{} {} displayfail".format(net, fmt)
    return False, "{} {} {}".format(net, fmt, w)


class FacadeRequests:
    """The session's own requests to the game's ad facade, each with a
    sub-placement of its own, so the log shows how each one ended."""

    def __init__(self):
        self.count = 0

    def line(self, rng):
        self.count += 1
        kind = rng.choice(["inter", "rv", "rv"])
        return "facade {} {} Soak_{}_{}".format(kind, rng.choice(PLACEMENTS), kind, self.count)


def ads_lines(rng, facade):
    return [
        (6, None, lambda: ad_line(rng)),
        (1, False, lambda: "admarket {} {}".format(rng.choice(["nofill", "fill", "fill"]),
                                                   rng.choice(["all"] + ADMOB_FORMATS))),
        (3, False, lambda: facade.line(rng)),
    ]


def launch_extras(rng):
    return [
        (2, True, lambda: "appupdate " + rng.choice(["available", "available 12 3", "none", "error ErrorUnknown", "decline", "installfail"])),
        (1, True, lambda: "review " + rng.choice(["refuses", "request never", "launch fail", "stars 0", "stars 4", "stars 5"])),
        (1, True, lambda: "notifications " + rng.choice(["permission allows", "permission denies", "permissionreply never"])),
    ]


# Episodes: a panel opened and answered the way a player answers it, a few
# seconds later, so a session spends its time playing rather than under a
# panel nobody closes. Each is a list of (seconds after its start, line).
def episodes(rng):
    def later(a, b):
        return round(rng.uniform(a, b), 2)

    def pause():
        return [(0, "tap PauseButton"),
                (later(1, 10), "tap " + weighted(rng, [(8, "ResumeButton"), (1, "PauseRestartButton"), (1, "PauseHomeButton")]))]

    def phone():
        opener = rng.choice(["tap PhoneButton", "phone open", "dial " + rng.choice(CHEATS)])
        steps = [(0, opener)]
        if rng.random() < 0.3:
            steps.append((later(0.5, 2), "phone tutorial"))
        if rng.random() < 0.5:
            steps.append((later(2, 4), "dial " + rng.choice(CHEATS)))
        steps.append((later(5, 12), rng.choice(["phone close", "tap PhoneBackButton"])))
        return steps

    def offer():
        kind, zone = rng.choice([("cash", "CashPickUp1"), ("health", "HealthPickUp2"), ("gun", None)])
        first = "pickup GunPickUp3" if zone is None else "zone enter " + zone
        answers = {"cash": ["watch", "decline"], "health": ["watch", "coins", "decline"],
                   "gun": ["watch", "coins", "decline"]}[kind]
        return [(0, first), (later(1, 5), "offer {} {}".format(kind, rng.choice(answers))),
                (later(6, 8), "walk {} {}".format(*place(rng)))]

    def mission():
        # Every mission's own steps in turn; the ones that do not belong to
        # the mission on offer fail as scenario lines and change nothing.
        t = 0.0
        steps = [(t, "mission accept"), (t + later(0.5, 3), "mission continue")]
        t += 4
        if rng.random() < 0.5:
            steps.append((t + later(0, 2), "skip " + rng.choice(["free", "video"])))
        t += 14
        for text in ["zone enter StuntBike", "action", "zone enter StuntRamp", "checkpoint", "checkpoint",
                     "checkpoint", "checkpoint", "zone enter TheftStart", "zone enter SportsCar", "action",
                     "skip free", "zone enter TheftGarage", "van arrive"]:
            t += later(0.5, 3)
            steps.append((t, text))
        t += later(2, 6)
        steps.append((t, rng.choice(["mission close", "mission double", "mission close"])))
        steps.append((t + later(30, 40), "mission close"))
        return steps

    def busted():
        return [(0, rng.choice(["attack police", "ram police", "hurt Player 1000"])),
                (later(10, 40), "tap FailRestartButton")]

    return [(3, pause), (2, phone), (3, offer), (4, mission), (2, busted)]


def pick(rng, table):
    total = sum(w for w, _, _ in table)
    x = rng.uniform(0, total)
    for w, provokes, make in table:
        x -= w
        if x <= 0:
            break
    made = make()
    # A maker may decide for itself whether its line provokes errors.
    if provokes is None:
        return made
    return provokes, made


def market_profile(rng, path):
    """A variation of the default ad market: the fill, display-failure and
    watch rates, the load times and how long an ad keeps, each moved or not."""
    with open(os.path.join(ROOT, "assets", "ad-market.json")) as f:
        market = json.load(f)
    if rng.random() < 0.4:
        return False
    provoked = False
    for net in ("admob", "max"):
        for fmt, values in market[net].items():
            if not isinstance(values, dict):
                continue
            if rng.random() < 0.3:
                values["fillRate"] = round(rng.choice([0.0, 0.2, 0.5, 1.0]), 2)
            if rng.random() < 0.2:
                values["displayFailureRate"] = rng.choice([0.0, 0.3, 1.0])
                provoked = True
            if rng.random() < 0.2:
                values["loadSeconds"] = rng.choice([0.0, [0.1, 30.0], 60.0])
            if rng.random() < 0.15:
                values["expirySeconds"] = rng.choice([5, 60, 600])
            if "watchRate" in values and rng.random() < 0.3:
                values["watchRate"] = rng.choice([0.0, 0.5, 1.0])
            if rng.random() < 0.2:
                values["clickRate"] = rng.choice([0.0, 0.5])
    with open(path, "w") as f:
        json.dump(market, f, indent=1)
    return provoked


def write_scenario(rng, seconds, path):
    lines = []
    provoked = False
    for _ in range(rng.randint(0, 3)):
        p, text = pick(rng, vendor_lines(rng) + launch_extras(rng))
        lines.append((0.0, text))
        provoked |= p
    # The menu comes up within the splash's longest wait; the play tap after
    # it takes the session into the city most of the time.
    city_from = round(rng.uniform(25, 45), 2)
    if rng.random() < 0.8:
        lines.append((city_from, "tap PlayButton"))
    # The first visit's tutorial stops the game until it is closed: mostly at
    # once, now and then left to the random taps on its button.
    if rng.random() < 0.9:
        lines.append((0.0, "tutorial close"))
    for _ in range(int(seconds / 20)):
        p, text = pick(rng, play_lines(rng))
        lines.append((round(rng.uniform(0, seconds), 2), text))
        provoked |= p
    # The city opens some seconds after the play tap; most of what a session
    # does comes after that, a line every few seconds.
    facade = FacadeRequests()
    if seconds > city_from + 15:
        if rng.random() < 0.6:
            lines.append((city_from + 12, "tune MissionAskTime {}".format(rng.choice([5, 10, 20]))))
        for _ in range(int((seconds - city_from) / 6)):
            at = round(rng.uniform(city_from + 10, seconds), 2)
            if rng.random() < 0.12:
                episode = weighted(rng, episodes(rng))
                for dt, text in episode():
                    if at + dt < seconds:
                        lines.append((round(at + dt, 2), text))
                continue
            table = rng.choices([city_lines, mission_lines, ads_lines], weights=[5, 3, 2])[0]
            p, text = pick(rng, table(rng, facade) if table is ads_lines else table(rng))
            lines.append((at, text))
            provoked |= p
    # A player who meets the no-internet dialog finds a network and retries
    # before doing anything else: the dialog stands over the whole screen.
    for t, text in list(lines):
        if text == "network none":
            back = round(t + rng.uniform(2, 30), 2)
            lines.append((back, "network wifi"))
            lines.append((back + 1, "nointernet retry"))
    # The session ends with the network back and a retry on the no-internet
    # dialog, so a dialog that is still up must give the game its speed back.
    lines.append((max(0.0, seconds - 8), "network wifi"))
    lines.append((max(0.0, seconds - 5), "nointernet retry"))
    lines.sort(key=lambda x: x[0])
    with open(path, "w") as f:
        f.write("# soak session\n")
        for t, text in lines:
            f.write("at {} {}\n".format(t, text))
    return provoked


# Error lines that a session's own inputs provoke (a vendor told to fail, a
# network cut, a refused tap). Anything else is a fault.
PROVOKED_ERRORS = [
    re.compile(p)
    for p in [
        r"fail",
        r"[Ee]rror",
        r"denied|timeout|500|unavailable",
        r"no object named|not active|not interactable|cannot be tapped",
        r"[Nn]ot [Aa]vailable|[Nn]o [Ii]nternet",
    ]
]

ERROR_LINE = re.compile(r"^\[[0-9.]+\] ERROR: ")


LOG_LINE = re.compile(r"^\[([0-9.]+)\] (.*)$")
FACADE_OUTCOME = re.compile(r"AdFacade: rewarded video (Soak_rv_[0-9]+) (completed|failed)$")


def timed_lines(log):
    for line in log.splitlines():
        m = LOG_LINE.match(line)
        if m:
            yield float(m.group(1)), m.group(2)


def check_panels(report):
    """The time scale is 1 with no panel holding it, and one open panel's
    scale with some open."""
    problems = []
    scale = report.get("time_scale", 1)
    ui = report.get("ui")
    if not isinstance(ui, dict) or not isinstance(ui.get("openPanels"), list):
        return ["the report has no ui.openPanels"]
    panels = ui["openPanels"]
    if not panels:
        if abs(scale - 1) > 1e-9:
            problems.append("time scale {} with no panel open".format(scale))
        return problems
    for p in panels:
        held = p.get("timeScale")
        if held is None:
            continue
        if abs(scale - held) <= 1e-9 + 1e-6 * held:
            return problems
        # Slow motion eases in and out, from its own scale up to 1.
        if p.get("easing") and held - 1e-9 <= scale <= 1 + 1e-9:
            return problems
    problems.append("time scale {} with {} open".format(
        scale, ", ".join("{} (at {})".format(p.get("panel"), p.get("timeScale")) for p in panels)))
    return problems


def check_rewards(log, report):
    """Each of the session's own rewarded requests ends at most once, and no
    more of them completed than rewarded ads were watched to their end."""
    problems = []
    ended = {}
    completed = 0
    for _, text in timed_lines(log):
        m = FACADE_OUTCOME.search(text)
        if not m:
            continue
        ended.setdefault(m.group(1), []).append(m.group(2))
        completed += m.group(2) == "completed"
    for sub, outcomes in sorted(ended.items()):
        if len(outcomes) > 1:
            problems.append("a callback ran twice: rewarded request {} ended {}".format(sub, " and ".join(outcomes)))
    formats = report.get("ads", {}).get("formats", {})
    watched = sum(net.get("completions", 0) for fmt in REWARDED for net in formats.get(fmt, {}).values())
    if completed > watched:
        problems.append("{} rewarded requests completed, {} rewarded ads watched to the end".format(completed, watched))
    return problems


def open_ad_pauses(log):
    """The intervals in which the SDK held open ads paused, from its lines."""
    spans = []
    since = None
    for t, text in timed_lines(log):
        if text.endswith("Temporary OpenAds Paused Enabled"):
            if since is None:
                since = t
        elif text.endswith("Temporary OpenAds Paused Disabled"):
            if since is not None:
                spans.append((since, t))
            since = None
    if since is not None:
        spans.append((since, float("inf")))
    return spans


def check_open_ads(log, events):
    """No app-open ad is paid for (shown) inside the open-ad pause."""
    problems = []
    spans = open_ad_pauses(log)
    for e in events:
        if e.get("name") != "paid" or e.get("service") not in ("admob", "max"):
            continue
        params = {p.get("name"): p.get("value") for p in e.get("params", [])}
        if params.get("format") != "appopen":
            continue
        t = e.get("time", 0)
        for a, b in spans:
            if a < t < b:
                problems.append("an ad was shown inside the open-ad pause: a {} app-open ad at {} s, paused {} to {} s".format(
                    e.get("service"), t, a, b))
    return problems


def tally(counts, report, log, events):
    """What the sessions did, so a passing soak shows what its checks saw."""
    def add(key, n=1):
        counts[key] = counts.get(key, 0) + n
    world = report.get("world", {})
    add("ended in the city", 1 if isinstance(world, dict) and world.get("player") else 0)
    missions = report.get("missions", {})
    add("missions accepted", len(missions.get("accepted", [])))
    add("missions completed", len(missions.get("completed", [])))
    add("missions failed", len(missions.get("failed", [])))
    for p in report.get("ui", {}).get("openPanels", []):
        add("ended under " + str(p.get("panel")))
    add("rewarded requests ended", sum(1 for _, t in timed_lines(log) if FACADE_OUTCOME.search(t)))
    add("open-ad pauses", len(open_ad_pauses(log)))
    add("app-open ads", sum(1 for e in events if e.get("name") == "paid"
                            and any(p.get("value") == "appopen" for p in e.get("params", []))))
    add("pedestrians and police down", sum(1 for _, t in timed_lines(log) if t.endswith(" is down")))


def check_session(index, result, report, log, events, before, provoked):
    problems = []
    if result.returncode != 0:
        problems.append("exit code {}".format(result.returncode))
        return problems
    if report.get("scene") in ("TallyraSplash", "GameSplash", ""):
        problems.append("the splash was never left (scene {})".format(report.get("scene")))
    problems += check_panels(report)
    problems += check_rewards(log, report)
    problems += check_open_ads(log, events)
    prefs = report.get("preferences", {})
    sessions = prefs.get("SDKsessionNumber")
    if sessions is not None and before.get("SDKsessionNumber") is not None:
        if sessions != before["SDKsessionNumber"] + 1:
            problems.append(
                "session count went from {} to {}".format(before["SDKsessionNumber"], sessions)
            )
    # The coins: never below 0, and moved by exactly what the coin ledger
    # counted (a saved count that differs lost or made up a payment).
    coins = prefs.get("Coins", 50)
    if coins < 0:
        problems.append("saved coins are negative: {}".format(coins))
    missions = report.get("missions", {})
    if "Coins" in before or "Coins" in prefs:
        start = before.get("Coins", 50)
        moved = missions.get("coinsEarned", 0) - missions.get("coinsSpent", 0)
        if coins != start + moved:
            problems.append("saved coins went from {} to {}, the ledger says {:+d}".format(start, coins, moved))
    if report.get("errors", 0) > 0:
        for line in log.splitlines():
            if not line_is_error(line):
                continue
            # A line the scenario could not apply (a tap on a button that is
            # not up at that moment) names its scenario line: random play
            # provokes those by design.
            if " ERROR: Scenario " in line:
                continue
            if provoked and any(p.search(line) for p in PROVOKED_ERRORS):
                continue
            problems.append("unprovoked error line: " + line)
    return problems


def line_is_error(line):
    return ERROR_LINE.match(line) is not None


def run_session(binary, data_dir, scenario, market, seconds, seed, work):
    report_path = os.path.join(work, "report.json")
    events_path = os.path.join(work, "events.jsonl")
    cmd = [
        binary,
        "--seconds", str(seconds),
        "--scenario", scenario,
        "--data-dir", data_dir,
        "--seed", str(seed),
        "--report", report_path,
        "--events", events_path,
        # Random play leaves many scripted answers unasked for, and random
        # lines meet scenes they do not fit: those are the soak's to judge
        # (from the log and the report), not the run's exit code.
        "--keep-going",
    ]
    if market:
        cmd += ["--ad-market", market]
    result = subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=900)
    report = {}
    if os.path.exists(report_path):
        with open(report_path) as f:
            report = json.load(f)
    events = []
    if os.path.exists(events_path):
        with open(events_path) as f:
            events = [json.loads(line) for line in f if line.strip()]
    with open(os.path.join(work, "log.txt"), "w") as f:
        f.write(result.stdout)
        f.write(result.stderr)
    with open(os.path.join(work, "command.txt"), "w") as f:
        f.write(" ".join(cmd) + "\n")
    return cmd, result, report, events


def replay(session_dir):
    """Runs one saved session again on a fresh copy of the data it started from."""
    with open(os.path.join(session_dir, "command.txt")) as f:
        cmd = f.read().split()
    data = tempfile.mkdtemp(prefix="cityrun-replay-")
    shutil.rmtree(data)
    shutil.copytree(os.path.join(session_dir, "data-before"), data)
    cmd[cmd.index("--data-dir") + 1] = data
    cmd[cmd.index("--report") + 1] = os.path.join(data, "report.json")
    cmd[cmd.index("--events") + 1] = os.path.join(data, "events.jsonl")
    print("soak: " + " ".join(cmd))
    return subprocess.run(cmd).returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hours", type=float, default=2.0, help="simulated hours in all (default 2)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "cityrun"))
    ap.add_argument("--work", help="folder for sessions (default: a new temporary folder)")
    ap.add_argument("--max-session", type=float, default=1800, help="longest session in seconds")
    ap.add_argument("--replay", metavar="SESSION_DIR", help="run one kept session again")
    ap.add_argument("--keep-going", action="store_true",
                    help="run every session and list every failing one, instead of stopping at the first")
    args = ap.parse_args()
    if args.replay:
        return replay(args.replay)

    if not os.access(args.binary, os.X_OK):
        print("soak: no cityrun at {} (build it first)".format(args.binary), file=sys.stderr)
        return 2
    rng = random.Random(args.seed)
    work = args.work or tempfile.mkdtemp(prefix="cityrun-soak-")
    data_dir = os.path.join(work, "data")
    os.makedirs(data_dir, exist_ok=True)
    total = 0.0
    index = 0
    before = {}
    wall = 0.0
    failed = []
    counts = {}
    while total < args.hours * 3600:
        seconds = round(min(rng.uniform(60, args.max_session), args.hours * 3600 - total + 60), 1)
        session_dir = os.path.join(work, "session-{:04d}".format(index))
        os.makedirs(session_dir, exist_ok=True)
        scenario = os.path.join(session_dir, "scenario.txt")
        provoked = write_scenario(rng, seconds, scenario)
        market = os.path.join(session_dir, "ad-market.json")
        provoked |= market_profile(rng, market)
        if not os.path.exists(market):
            market = None
        seed = rng.randrange(1 << 31)
        shutil.copytree(data_dir, os.path.join(session_dir, "data-before"))
        cmd, result, report, events = run_session(args.binary, data_dir, scenario, market, seconds, seed, session_dir)
        problems = check_session(index, result, report, result.stdout + result.stderr, events, before, provoked)
        if problems:
            print("soak: seed {} session {} failed:".format(args.seed, index))
            for p in problems:
                print("  - " + p)
            print("soak: its files are in " + session_dir)
            print("soak: replay the whole soak with: python3 scripts/soak.py --seed {} --hours {}".format(args.seed, args.hours))
            print("soak: replay the session alone with: python3 scripts/soak.py --replay " + session_dir)
            if not args.keep_going:
                return 1
            failed.append(session_dir)
        tally(counts, report, result.stdout, events)
        # A run that did not start left the data as it was.
        before = report.get("preferences", before)
        wall += report.get("wall_seconds", 0)
        total += seconds
        index += 1
    print("soak: {} passed, {} failed: {} sessions, {:.1f} simulated hours, {:.1f} s of run time, seed {}".format(
        index - len(failed), len(failed), index, total / 3600, wall, args.seed))
    print("soak: " + ", ".join("{} {}".format(k, v) for k, v in counts.items()))
    if failed:
        print("soak: failing sessions kept in " + work)
        return 1
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    else:
        # Kept sessions are for failures; a passing soak keeps only its data.
        for name in os.listdir(work):
            if name.startswith("session-"):
                shutil.rmtree(os.path.join(work, name), ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
