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


# cityrun's exit code for a run that did not start (docs/cli.md, "Exit codes").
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


FULL_SCREEN = ("interstitial", "appopen", "rewardedinterstitial")
# A session's wall time beyond this many times its simulated length (and at
# least TIME_LIMIT_FLOOR seconds) is a session that hangs.
TIME_LIMIT_FACTOR = 5
TIME_LIMIT_FLOOR = 600


class SessionFailed(Exception):
    """A session that ended with neither a report nor a documented exit code."""

    def __init__(self, exit_code, message):
        super().__init__(message)
        self.exit_code = exit_code
        self.message = message


def full_screen_ads(row):
    return sum(row[f"{f}_{n}_impressions"] for f in FULL_SCREEN for n in NETWORKS)


def run_player(job):
    """Plays every session of one player under one arm; returns
    {"rows": [...], "failed": None} or, when a session failed twice,
    {"rows": [], "failed": {"attempts", "exit_code", "message"}}.

    job: the player (from Experiment.player), its arm's files, the
    experiment's seed and response, cityrun and its features, the build its
    reports must show, and the player's scratch folder. Each try plays in a
    new scratch folder, so a player run again after a lost worker starts from
    nothing, as the first try did, whatever the lost try's cityrun still
    writes. Every draw is keyed by the player, the day and the session's
    place in it, never by the arm, so a player under two arms meets the same
    chances (common random numbers)."""
    player = job["player"]
    response = job["response"]
    os.makedirs(job["scratch"], exist_ok=True)
    work = tempfile.mkdtemp(prefix=f"player{player['index']}-", dir=job["scratch"])
    data = os.path.join(work, "data")
    os.makedirs(data)
    city = styles.load_city(os.path.join(job["assets"], "city.json"))
    rows = []
    number = 0
    state = {}
    attempts = 0
    try:
        yesterday = None  # full-screen ads of the day before, once a day is played
        for day, lengths in enumerate(player["days"]):
            if yesterday is not None and response["enabled"]:
                chance = response["return_next_day"] * (1 - response["ad_fatigue"]) ** yesterday
                if rng_for(job["seed"], "return", player["index"], day).random() >= chance:
                    break  # churned: gone for the rest of the experiment
            today = 0
            for slot, seconds in enumerate(lengths):
                if slot and response["enabled"]:
                    chance = (1 - response["ad_fatigue"]) ** today
                    if rng_for(job["seed"], "again", player["index"], day, slot).random() >= chance:
                        break
                number += 1
                row, tries = _session_with_retry(job, work, data, day, slot, number, seconds,
                                                 city, state)
                attempts += tries
                rows.append(row)
                today += full_screen_ads(row)
            yesterday = today
    except SessionFailed as e:
        return {"rows": [], "failed": {"attempts": attempts + 2, "exit_code": e.exit_code,
                                       "message": e.message}}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return {"rows": rows, "failed": None}


def _session_with_retry(job, work, data, day, slot, number, seconds, city, state):
    """One session; a failed one is played once more on the data folder as
    it was before it. Returns the row and the tries it took."""
    before = os.path.join(work, "before")
    shutil.rmtree(before, ignore_errors=True)
    shutil.copytree(data, before)
    for attempt in (1, 2):
        try:
            return _session(job, work, data, day, slot, number, seconds, city, state), attempt
        except SessionFailed:
            if attempt == 2:
                raise
            shutil.rmtree(data, ignore_errors=True)
            shutil.copytree(before, data)


def _session(job, work, data, day, slot, number, seconds, city, state):
    player, arm, response = job["player"], job["arm"], job["response"]
    key = (player["index"], day, slot)
    r = rng_for(job["seed"], "session", *key)
    start = FIRST_DAY + datetime.timedelta(days=day, hours=SESSION_GAP_HOURS * slot)
    text = styles.scenario(player["style"], r, seconds, player["network"], city, state)
    if response["enabled"] and response["leave_after_ad"] + response["leave_growth"] > 0:
        text += (f"at 0 leave after fullscreen {response['leave_after_ad']!r} "
                 f"{response['leave_growth']!r} "
                 f"{rng_for(job['seed'], 'leave', *key).getrandbits(63)}\n")
    if not job["features"]["start_date"]:
        text = f"at 0 clock set {start.isoformat()}\n" + text
    prefix = os.path.join(work, f"s{number}")
    scenario, report, events = prefix + ".txt", prefix + ".json", prefix + ".jsonl"
    for path in (report, events):
        if os.path.exists(path):
            os.remove(path)
    with open(scenario, "w") as f:
        f.write(text)
    cmd = [job["cityrun"], "--quiet", "--seconds", str(seconds), "--scenario", scenario,
           "--data-dir", data, "--seed", str(rng_for(job["seed"], "cityrun", *key).getrandbits(63)),
           "--device", os.path.join(job["devices"], player["device"] + ".json"),
           "--remote-config", arm["remote_config"], "--ad-market", arm["ad_market"],
           "--report", report, "--events", events]
    if job["features"]["start_date"]:
        cmd += ["--start-date", start.isoformat()]
    if job["features"]["keep_going"]:
        cmd.append("--keep-going")
    env = dict(os.environ, CITYRUN_ASSETS=arm["assets"])
    limit = job.get("session_limit") or max(TIME_LIMIT_FLOOR, seconds * TIME_LIMIT_FACTOR)
    try:
        # A group of its own: a Ctrl-C at the terminal is the fleet's to
        # answer, so the sessions under way play to their end.
        done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, errors="replace", timeout=limit, process_group=0)
    except subprocess.TimeoutExpired:
        raise SessionFailed(None, f"session {number}: no end within {limit} s (the time limit)")
    except OSError as e:
        raise SessionFailed(None, f"session {number}: cannot run {job['cityrun']}: {e.strerror}")
    check_refused(done, job, number)
    said = " ".join(done.stderr.strip().splitlines()[-3:])[:500]
    if done.returncode not in (0, 3):
        raise SessionFailed(done.returncode, f"session {number}: cityrun exited "
                            f"{done.returncode}: {said or '(nothing on standard error)'}")
    try:
        with open(report) as f:
            doc = json.load(f)
    except (OSError, ValueError):
        raise SessionFailed(done.returncode, f"session {number}: cityrun left no report "
                            f"(exit {done.returncode}): {said or '(nothing on standard error)'}")
    build = _build_of(doc)
    expected = job.get("build")
    if expected and build != expected:
        raise SessionFailed(done.returncode, f"session {number}: played by cityrun "
                            f"{build['version']} with assets {build['assets'][:12]}, not the "
                            f"experiment's {expected['version']} with {expected['assets'][:12]}")
    missions = doc.get("missions") if isinstance(doc.get("missions"), dict) else {}
    if isinstance(missions.get("savedIndex"), int):
        state["mission"] = missions["savedIndex"]
    row = {"arm": arm["name"], "player": player["index"], "day": day + 1, "session": number,
           "device": player["device"], "network": player["network"], "style": player["style"],
           "exit_code": done.returncode, "planned_seconds": float(seconds)}
    row.update(_from_report(doc))
    row.update(_from_events(events))
    minutes = row["sim_seconds"] / 60.0
    row["ads_per_minute"] = row["impressions"] / minutes if minutes > 0 else 0.0
    return row


def _build_of(report):
    run = report.get("run") if isinstance(report.get("run"), dict) else {}
    inputs = run.get("inputs") if isinstance(run.get("inputs"), dict) else {}
    assets = inputs.get("assets") if isinstance(inputs.get("assets"), dict) else {}
    return {"version": str(run.get("version", "")), "assets": str(assets.get("sha256", ""))}


def probe_build(cityrun, assets, folder):
    """The version and assets hash a run of this cityrun on these assets
    reports, from a run of no length; raises SessionFailed when it cannot."""
    os.makedirs(folder, exist_ok=True)
    work = tempfile.mkdtemp(prefix="probe-", dir=folder)
    try:
        report = os.path.join(work, "report.json")
        env = dict(os.environ, CITYRUN_ASSETS=assets)
        try:
            done = subprocess.run([cityrun, "--quiet", "--seconds", "0", "--data-dir",
                                   os.path.join(work, "data"), "--report", report], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                  errors="replace", timeout=TIME_LIMIT_FLOOR)
        except (OSError, subprocess.TimeoutExpired) as e:
            raise SessionFailed(None, f"cannot run {cityrun}: {e}")
        if done.returncode == REFUSED:
            # What cityrun refuses here it refuses in every session of the arm.
            lines = [line for line in (done.stderr or "").splitlines() if line.strip()]
            raise CityrunRefused("cityrun refused to play it (exit 2):\n" +
                                 ("\n".join(lines[-5:]) or "(no message)"))
        try:
            with open(report) as f:
                return _build_of(json.load(f))
        except (OSError, ValueError):
            said = " ".join(done.stderr.strip().splitlines()[-3:])[:500]
            raise SessionFailed(done.returncode, f"{cityrun} --seconds 0 left no report "
                                f"(exit {done.returncode}): {said}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _from_report(report):
    row = {c: 0 for c in session_columns()}
    row.update(sim_seconds=0.0, impressions=0, fills=0, no_fills=0, revenue=0.0,
               lifetime_revenue=0.0, rewarded_offered=0, rewarded_completed=0, errors=0,
               failed_lines=0, unused_lines=0)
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
    first_ad, thresholds, left = None, 0, 0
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
                elif name == "left" and e.get("service") == "player":
                    left = 1
    except OSError:
        pass
    return {"first_ad_seconds": first_ad, "ltv_threshold_events": thresholds,
            "left_after_ad": left}
