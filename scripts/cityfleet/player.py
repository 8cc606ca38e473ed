"""One simulated player: its sessions, one cityrun run each, on one data
folder, the device clock moved on as the days pass.

This runs in a worker (a local process or a Dask worker); it returns the
player's rows and writes nothing the coordinator reads but them.
"""
import datetime
import json
import os
import shutil
import subprocess
import tempfile

from . import styles
from .experiment import rng_for

FORMATS = ("appopen", "banner", "interstitial", "mrec", "native", "rewarded",
           "rewardedinterstitial")
NETWORKS = ("admob", "max")
METRICS = (("impressions", "impressions"), ("fills", "fills"), ("noFills", "no_fills"),
           ("revenue", "revenue"))
# The first day of every player: a Monday morning, so that runs replay.
FIRST_DAY = datetime.datetime(2027, 1, 4, 9, 0, 0, tzinfo=datetime.timezone.utc)
SESSION_GAP_HOURS = 3


class CityrunRefused(Exception):
    """cityrun refused a session before playing it (exit 2: a bad option,
    profile or document). It would refuse every other session of the arm
    the same way, so the fleet stops at once with cityrun's own message."""


# cityrun's exit code for a run that did not start (README, "Exit codes").
REFUSED = 2


def check_refused(done, job, number):
    if done.returncode != REFUSED:
        return
    lines = [line for line in (done.stderr or "").splitlines() if line.strip()]
    message = "\n".join(lines[-5:]) or "(no message)"
    raise CityrunRefused(f"arm {job['arm']['name']}, player {job['player']['index']}, "
                         f"session {number}: cityrun refused to play it (exit 2):\n{message}")


def session_columns():
    return [f"{f}_{n}_{m}" for f in FORMATS for n in NETWORKS for _, m in METRICS]


def cityrun_features(cityrun):
    """Which of the options this fleet can use the given cityrun has."""
    try:
        text = subprocess.run([cityrun, "--help"], capture_output=True, text=True,
                              timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        text = ""
    return {"start_date": "--start-date" in text, "keep_going": "--keep-going" in text}


def run_player(job):
    """Plays every session of one player; returns its rows in session order.

    job: the player (from Experiment.player), the experiment's seed, the
    arm's files, cityrun and its features, and the player's scratch folder.
    Each try plays in a new scratch folder, so a player run again after a
    lost worker starts from nothing, as the first try did, whatever the lost
    try's cityrun still writes."""
    player = job["player"]
    os.makedirs(job["scratch"], exist_ok=True)
    work = tempfile.mkdtemp(prefix=f"player{player['index']}-", dir=job["scratch"])
    data = os.path.join(work, "data")
    os.makedirs(data)
    city = styles.load_city(os.path.join(job["assets"], "city.json"))
    rows = []
    number = 0
    for day, lengths in enumerate(player["days"]):
        for slot, seconds in enumerate(lengths):
            number += 1
            r = rng_for(job["seed"], "session", player["index"], number)
            start = FIRST_DAY + datetime.timedelta(days=day, hours=SESSION_GAP_HOURS * slot)
            text = styles.scenario(player["style"], r, seconds, player["network"], city)
            if not job["features"]["start_date"]:
                text = f"at 0 clock set {start.isoformat()}\n" + text
            rows.append(_session(job, work, data, day, number, seconds, start, text, r))
    shutil.rmtree(work, ignore_errors=True)
    return rows


def _session(job, work, data, day, number, seconds, start, text, r):
    player, arm = job["player"], job["arm"]
    prefix = os.path.join(work, f"s{number}")
    scenario, report, events = prefix + ".txt", prefix + ".json", prefix + ".jsonl"
    with open(scenario, "w") as f:
        f.write(text)
    cmd = [job["cityrun"], "--quiet", "--seconds", str(seconds), "--scenario", scenario,
           "--data-dir", data, "--seed", str(r.getrandbits(63)),
           "--device", os.path.join(job["devices"], player["device"] + ".json"),
           "--remote-config", arm["remote_config"], "--ad-market", arm["ad_market"],
           "--report", report, "--events", events]
    if job["features"]["start_date"]:
        cmd += ["--start-date", start.isoformat()]
    if job["features"]["keep_going"]:
        cmd.append("--keep-going")
    env = dict(os.environ, CITYRUN_ASSETS=arm["assets"])
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, timeout=max(600, seconds * 5))
    check_refused(done, job, number)
    row = {"arm": arm["name"], "player": player["index"], "day": day + 1, "session": number,
           "device": player["device"], "network": player["network"], "style": player["style"],
           "exit_code": done.returncode}
    row.update(_from_report(report))
    row.update(_from_events(events))
    minutes = row["sim_seconds"] / 60.0
    row["ads_per_minute"] = row["impressions"] / minutes if minutes > 0 else 0.0
    return row


def _from_report(path):
    row = {c: 0 for c in session_columns()}
    row.update(sim_seconds=0.0, impressions=0, fills=0, no_fills=0, revenue=0.0,
               lifetime_revenue=0.0, rewarded_offered=0, rewarded_completed=0, errors=0,
               failed_lines=0, unused_lines=0)
    try:
        with open(path) as f:
            report = json.load(f)
    except (OSError, ValueError):
        row["errors"] = 1
        return row
    ads = report.get("ads", {})
    for fmt in FORMATS:
        for net in NETWORKS:
            counts = ads.get("formats", {}).get(fmt, {}).get(net, {})
            for key, column in METRICS:
                row[f"{fmt}_{net}_{column}"] = counts.get(key, 0)
    totals = ads.get("totals", {})
    row.update(sim_seconds=float(report.get("sim_seconds", 0.0)),
               impressions=totals.get("impressions", 0), fills=totals.get("fills", 0),
               no_fills=totals.get("noFills", 0), revenue=float(ads.get("revenue", 0.0)),
               lifetime_revenue=float(ads.get("lifetimeRevenue", 0.0)))
    for net in NETWORKS:
        rv = ads.get("formats", {}).get("rewarded", {}).get(net, {})
        row["rewarded_offered"] += rv.get("shows", 0)
        row["rewarded_completed"] += rv.get("completions", 0)
    # A style's line that finds nothing to act on (a checkpoint when none is
    # showing) fails and is logged as an error; the session's errors are the
    # app's own, the style's failed lines are counted apart.
    script = report.get("scenario") if isinstance(report.get("scenario"), dict) else {}
    failed = script.get("failed") if isinstance(script.get("failed"), list) else []
    errors = report.get("errors", 0)
    errors = len(errors) if isinstance(errors, list) else int(errors or 0)
    row["errors"] = max(0, errors - len(failed))
    row["failed_lines"] = len(failed)
    unused = script.get("unused", 0)
    row["unused_lines"] = len(unused) if isinstance(unused, list) else int(unused or 0)
    return row


def _from_events(path):
    first_ad, thresholds = None, 0
    try:
        with open(path) as f:
            for line in f:
                try:
                    e = json.loads(line)
                except ValueError:
                    continue
                name = e.get("name", "")
                if name == "paid" and first_ad is None:
                    first_ad = float(e.get("time", 0.0))
                elif name.startswith("AdLTV_"):
                    thresholds += 1
    except OSError:
        pass
    return {"first_ad_seconds": first_ad, "ltv_threshold_events": thresholds}
