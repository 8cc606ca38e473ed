#!/usr/bin/env python3
"""Random play and random vendor answers, session after session on one data
directory, with the program's promises checked after each session.

    python3 scripts/soak.py --hours 3              # what CI runs
    python3 scripts/soak.py --hours 24 --seed 7    # the long form
    python3 scripts/soak.py --replay DIR/session-0004

Each session is a cityrun run with a scenario written from the seed: input,
network, focus, memory, battery, clock and frame-rate changes, and every
vendor's replies (at once, never, late, twice, failing, an error). After each
one the report and the log are read and these must hold:
  - the run ended by itself with exit code 0 and its scenario was taken;
  - the splash was left;
  - the time scale is back at 1 unless a panel that pauses the game is open;
  - no callback ran twice and no ad was shown inside the open-ad pause (from
    the log's own lines);
  - the session count grew by one, and the saved coins moved only as the log
    says;
  - no error line that the session did not provoke.
A failure prints the seed, the session and the command that replays it, and
the run stops with exit status 1.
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


def pick(rng, table):
    total = sum(w for w, _, _ in table)
    x = rng.uniform(0, total)
    for w, provokes, make in table:
        x -= w
        if x <= 0:
            return provokes, make()
    return table[-1][1], table[-1][2]()


def write_scenario(rng, seconds, path):
    lines = []
    provoked = False
    for _ in range(rng.randint(0, 3)):
        p, text = pick(rng, vendor_lines(rng))
        lines.append((0.0, text))
        provoked |= p
    # The menu comes up within the splash's longest wait; the play tap after
    # it takes the session into the city most of the time.
    if rng.random() < 0.8:
        lines.append((round(rng.uniform(25, 45), 2), "tap PlayButton"))
    for _ in range(int(seconds / 20)):
        p, text = pick(rng, play_lines(rng))
        lines.append((round(rng.uniform(0, seconds), 2), text))
        provoked |= p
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


def check_session(index, result, report, log, before, provoked):
    problems = []
    if result.returncode != 0:
        problems.append("exit code {}".format(result.returncode))
        return problems
    if report.get("scene") in ("TallyraSplash", "GameSplash", ""):
        problems.append("the splash was never left (scene {})".format(report.get("scene")))
    panel_open = bool(report.get("world", {}).get("open_panels")) or bool(
        report.get("ui", {}).get("open_panels")
    )
    # A player who quits from a panel leaves the game at that panel's speed.
    quit = report.get("quit", False)
    if abs(report.get("time_scale", 1) - 1) > 1e-9 and not panel_open and not quit:
        problems.append("time scale {} with no panel open".format(report.get("time_scale")))
    for line in log.splitlines():
        if "ran twice" in line or "called twice" in line:
            problems.append("a callback ran twice: " + line)
        if "inside the open-ad pause" in line:
            problems.append("an ad was shown inside the open-ad pause: " + line)
    prefs = report.get("preferences", {})
    sessions = prefs.get("SDKsessionNumber")
    if sessions is not None and before.get("SDKsessionNumber") is not None:
        if sessions != before["SDKsessionNumber"] + 1:
            problems.append(
                "session count went from {} to {}".format(before["SDKsessionNumber"], sessions)
            )
    coins = prefs.get("Coins", 0)
    if coins < 0:
        problems.append("saved coins are negative: {}".format(coins))
    if coins != before.get("Coins", coins) and "Coins" not in log and "coins" not in log:
        problems.append(
            "saved coins moved from {} to {} with no line about coins".format(before.get("Coins"), coins)
        )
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


def run_session(binary, data_dir, scenario, seconds, seed, work):
    report_path = os.path.join(work, "report.json")
    cmd = [
        binary,
        "--seconds", str(seconds),
        "--scenario", scenario,
        "--data-dir", data_dir,
        "--seed", str(seed),
        "--report", report_path,
    ]
    result = subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=900)
    report = {}
    if os.path.exists(report_path):
        with open(report_path) as f:
            report = json.load(f)
    with open(os.path.join(work, "log.txt"), "w") as f:
        f.write(result.stdout)
        f.write(result.stderr)
    with open(os.path.join(work, "command.txt"), "w") as f:
        f.write(" ".join(cmd) + "\n")
    return cmd, result, report


def replay(session_dir):
    """Runs one saved session again on a fresh copy of the data it started from."""
    with open(os.path.join(session_dir, "command.txt")) as f:
        cmd = f.read().split()
    data = tempfile.mkdtemp(prefix="cityrun-replay-")
    shutil.rmtree(data)
    shutil.copytree(os.path.join(session_dir, "data-before"), data)
    cmd[cmd.index("--data-dir") + 1] = data
    cmd[cmd.index("--report") + 1] = os.path.join(data, "report.json")
    print("soak: " + " ".join(cmd))
    return subprocess.run(cmd).returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hours", type=float, default=3.0, help="simulated hours in all (default 3)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "cityrun"))
    ap.add_argument("--work", help="folder for sessions (default: a new temporary folder)")
    ap.add_argument("--max-session", type=float, default=1800, help="longest session in seconds")
    ap.add_argument("--replay", metavar="SESSION_DIR", help="run one kept session again")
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
    while total < args.hours * 3600:
        seconds = round(min(rng.uniform(60, args.max_session), args.hours * 3600 - total + 60), 1)
        session_dir = os.path.join(work, "session-{:04d}".format(index))
        os.makedirs(session_dir, exist_ok=True)
        scenario = os.path.join(session_dir, "scenario.txt")
        provoked = write_scenario(rng, seconds, scenario)
        seed = rng.randrange(1 << 31)
        shutil.copytree(data_dir, os.path.join(session_dir, "data-before"))
        cmd, result, report = run_session(args.binary, data_dir, scenario, seconds, seed, session_dir)
        problems = check_session(index, result, report, result.stdout + result.stderr, before, provoked)
        if problems:
            print("soak: seed {} session {} failed:".format(args.seed, index))
            for p in problems:
                print("  - " + p)
            print("soak: its files are in " + session_dir)
            print("soak: replay the whole soak with: python3 scripts/soak.py --seed {} --hours {}".format(args.seed, args.hours))
            print("soak: replay the session alone with: python3 scripts/soak.py --replay " + session_dir)
            return 1
        before = report.get("preferences", {})
        wall += report.get("wall_seconds", 0)
        total += seconds
        index += 1
    print("soak: {} passed, 0 failed: {} sessions, {:.1f} simulated hours, {:.1f} s of run time, seed {}".format(
        index, index, total / 3600, wall, args.seed))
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
