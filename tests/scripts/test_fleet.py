"""The fleet of simulated players, run as a user runs it: its database is the
same on a local pool and on a Dask cluster, an arm's change shows in its
rows, a bad experiment is refused by key, neither an interrupted fleet nor a
lost worker loses or doubles a player's rows, a failing session is retried
and then recorded, a resume plays only what is missing and never mixes
builds, and the statistics hold against values worked by hand."""
import math
import os
import pathlib
import re
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FLEET = os.path.join(ROOT, "scripts", "fleet.py")
CITYRUN = os.environ.get("CITYRUN_BIN")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

from cityfleet import experiment as experiments  # noqa: E402
from cityfleet import results  # noqa: E402
from cityfleet import stats  # noqa: E402
from cityfleet import summary  # noqa: E402
from cityfleet import sweep  # noqa: E402
from cityfleet.player import session_columns  # noqa: E402

SMALL = """
seed = 3
[population]
players = {players}
days = 1
sessions_per_day = 1
session_seconds = 60
styles = {{ roamer = 1 }}
[[arm]]
name = "break-90"
[arm.remote_config.values.AdsConfig.Configs.Config]
SDKAdBreakTimer = 90
[[arm]]
name = "break-20"
[arm.remote_config.values.AdsConfig.Configs.Config]
SDKAdBreakTimer = 20
"""


def rows(folder):
    db = sqlite3.connect(os.path.join(folder, "sessions.sqlite"))
    try:
        return db.execute("SELECT * FROM sessions ORDER BY arm, player, session").fetchall()
    finally:
        db.close()


def column(folder, expression):
    db = sqlite3.connect(os.path.join(folder, "sessions.sqlite"))
    try:
        return dict(db.execute(f"SELECT arm, {expression} FROM sessions GROUP BY arm"))
    finally:
        db.close()


class FleetFixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def experiment(self, text, name="small.toml"):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def fleet(self, *args, wait=True):
        cmd = [sys.executable, FLEET] + list(args)
        if CITYRUN and args and args[0] in ("run", "sweep"):
            cmd += ["--cityrun", CITYRUN]
        if not wait:
            return subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    text=True, start_new_session=True)
        return subprocess.run(cmd, capture_output=True, text=True, timeout=600)


class BadExperimentTest(FleetFixture):
    def test_a_bad_file_is_refused_with_its_key_before_anything_runs(self):
        cases = [
            ("[population]\nplayers = 2\nday = 3\n[[arm]]\nname = \"a\"\n", "population.day"),
            ("[population]\nplayers = 0\n[[arm]]\nname = \"a\"\n", "population.players"),
            ("[population]\ndevices = { tablet = 1 }\n[[arm]]\nname = \"a\"\n",
             "population.devices.tablet"),
            ("[population]\n[[arm]]\nname = \"a\"\nshare = -1\n", "arm[0].share"),
            ("[population]\n[[arm]]\nname = \"a\"\n[[arm]]\nname = \"a\"\n", "arm[1].name"),
            ("[population]\nplayers = [1\n", "not a TOML file"),
            ('design = "both"\n[population]\n[[arm]]\nname = "a"\n', "design"),
            ("[population]\n[response]\nleave_after_ad = 1.0001\n[[arm]]\nname = \"a\"\n",
             "response.leave_after_ad: must be a number from 0 to 1"),
            ("[population]\n[response]\nleave_aftr_ad = 0.1\n[[arm]]\nname = \"a\"\n",
             "response.leave_aftr_ad: unknown key"),
            ("[population]\n[response]\nenabled = 1\n[[arm]]\nname = \"a\"\n",
             "response.enabled"),
            ("[population]\n[sweep]\nparameter = \"players\"\nvalues = [1, 2]\n[[arm]]\n"
             "name = \"a\"\n", "sweep.parameter"),
            ("[population]\n[sweep]\nparameter = \"ad_fatigue\"\nvalues = [0.2, 0.1]\n"
             "[[arm]]\nname = \"a\"\n", "sweep.values: must rise"),
            ("[population]\n[sweep]\nparameter = \"ad_fatigue\"\nvalues = [0.1234561, "
             "0.1234562]\n[[arm]]\nname = \"a\"\n", "sweep.values: must differ"),
            ("[population]\n[response]\nenabled = false\n[sweep]\nparameter = \"ad_fatigue\"\n"
             "values = [0, 1]\n[[arm]]\nname = \"a\"\n",
             "sweep.parameter: sweeps response.ad_fatigue, but response.enabled is false"),
        ]
        for text, key in cases:
            with self.subTest(key=key):
                path = self.experiment(text)
                out = os.path.join(self.dir.name, "out")
                result = self.fleet("run", path, "--out", out)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(key, result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_the_edges_of_a_chance_are_taken(self):
        path = self.experiment("[population]\n[response]\nleave_after_ad = 1\nad_fatigue = 0\n"
                               "[[arm]]\nname = \"a\"\n")
        result = self.fleet("check", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("responses on", result.stdout)


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class FleetRunTest(FleetFixture):
    def test_local_pool_and_dask_give_the_same_database_and_the_shorter_break_shows(self):
        path = self.experiment(SMALL.format(players=4))
        local = os.path.join(self.dir.name, "local")
        dask = os.path.join(self.dir.name, "dask")
        result = self.fleet("run", path, "--out", local, "--workers", "3")
        self.assertEqual(result.returncode, 0, result.stderr)
        result = self.fleet("run", path, "--out", dask, "--local-cluster", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(rows(local)), 4)
        self.assertEqual(rows(local), rows(dask))
        per_minute = column(local, "SUM(interstitial_max_impressions + "
                                   "interstitial_admob_impressions) * 60.0 / SUM(sim_seconds)")
        self.assertGreater(per_minute["break-20"], per_minute["break-90"])
        for name in ("sessions.csv", "summary.md", "summary-retention.png",
                     "summary-revenue.png", "summary-arpdau.png", "summary-rates.png"):
            self.assertTrue(os.path.exists(os.path.join(local, name)), name)

    def wait_for_cityrun_of(self, out, limit=120):
        """The pid of a cityrun playing for this fleet, and its parent's."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            listing = subprocess.run(["ps", "-eo", "pid=,ppid=,args="], capture_output=True,
                                     text=True).stdout
            for line in listing.splitlines():
                pid, ppid, command = line.split(None, 2)
                if ("cityrun" in command and out in command and "--scenario" in command
                        and "fleet.py" not in command):
                    return int(pid), int(ppid)
            time.sleep(0.05)
        self.fail("no cityrun started for the fleet")

    def test_an_interrupted_fleet_resumes_without_doubling_rows(self):
        path = self.experiment(SMALL.format(players=4))
        whole = os.path.join(self.dir.name, "whole")
        self.assertEqual(self.fleet("run", path, "--out", whole, "--workers", "1").returncode, 0)
        out = os.path.join(self.dir.name, "cut")
        fleet = self.fleet("run", path, "--out", out, "--workers", "1", wait=False)
        # Killed while its second player plays (the first is written), as a
        # shell's job is: the fleet with its workers.
        first, _ = self.wait_for_cityrun_of(out)
        while True:
            pid, _ = self.wait_for_cityrun_of(out)
            if pid != first:
                break
        os.killpg(fleet.pid, signal.SIGKILL)
        fleet.communicate(timeout=60)
        self.assertLess(len(rows(out)), 4)
        result = self.fleet("run", path, "--out", out, "--workers", "1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(rows(out), rows(whole))

    def test_a_worker_lost_mid_player_is_played_again(self):
        path = self.experiment(SMALL.format(players=3))
        whole = os.path.join(self.dir.name, "whole")
        self.assertEqual(self.fleet("run", path, "--out", whole, "--workers", "2").returncode, 0)
        for how in ("--workers", "--local-cluster"):
            with self.subTest(how=how):
                out = os.path.join(self.dir.name, how.strip("-"))
                fleet = self.fleet("run", path, "--out", out, how, "2", wait=False)
                _, worker = self.wait_for_cityrun_of(out)
                os.kill(worker, signal.SIGKILL)
                _, err = fleet.communicate(timeout=600)
                self.assertEqual(fleet.returncode, 0, err)
                self.assertEqual(rows(out), rows(whole))


# ---- the statistics, against values worked by hand

def close(test, got, want, places=4):
    test.assertAlmostEqual(got, want, places=places)


class StatisticsTest(unittest.TestCase):
    def test_student_t_quantiles_are_the_tables(self):
        for df, want in ((1, 12.7062), (2, 4.3027), (4, 2.7764), (9, 2.2622), (30, 2.0423)):
            close(self, stats.t_quantile(0.975, df), want)

    def test_a_mean_its_interval_and_a_difference(self):
        # 1..5: mean 3, sd sqrt(2.5), t(4) 2.7764: half 2.7764 * 1.5811 / 2.2361 = 1.9632.
        e = stats.mean([1, 2, 3, 4, 5])
        close(self, e["value"], 3.0)
        close(self, e["low"], 1.0368)
        close(self, e["high"], 4.9632)
        # Welch: [1, 2, 3] against [4, 6, 8]: difference 4, se sqrt(1/3 + 4/3) = 1.2910,
        # df (5/3)^2 / ((1/3)^2/2 + (4/3)^2/2) = 2.9412, t 3.2187: half 4.1554.
        d = stats.difference([1, 2, 3], [4, 6, 8])
        close(self, d["value"], 4.0)
        close(self, d["high"] - d["value"], 3.2187 * 1.2910, places=3)
        # Paired: differences 3, 4, 5: mean 4, sd 1, t(2) 4.3027: half 2.4842.
        p = stats.paired_difference([1, 2, 3], [4, 6, 8])
        close(self, p["value"], 4.0)
        close(self, p["high"] - p["value"], 4.3027 / math.sqrt(3))
        # One value: a mean but no interval, never a made-up one.
        self.assertTrue(math.isnan(stats.mean([7.0])["low"]))

    def test_a_rate_per_daily_player_is_a_ratio_of_sums_with_the_delta_interval(self):
        # Revenue 2, 0, 4 over 1, 1, 2 days: 6 / 4 = 1.5 a day. Linearised:
        # u = 1.5 + (y - 1.5 x) / (4/3) = 1.875, 0.375, 2.25: sd 0.9922, t(2): half 2.4647.
        e = stats.ratio([2, 0, 4], [1, 1, 2])
        close(self, e["value"], 1.5)
        close(self, e["high"] - e["value"], 4.3027 * statistics.stdev([1.875, 0.375, 2.25])
              / math.sqrt(3))
        # A denominator of one player alone has no spread to measure.
        self.assertTrue(math.isnan(stats.ratio([3, 0, 0], [1, 0, 0])["low"]))
        self.assertTrue(math.isnan(stats.ratio([0, 0], [0, 0])["value"]))

    def test_a_relative_difference_is_a_ratio_with_the_baselines_spread_in_it(self):
        paired = stats.relative([1, 2, 3], [2, 4, 6], paired=True)
        close(self, paired["value"], 1.0)  # twice as much, with no spread in the ratio
        close(self, paired["high"], 1.0)
        apart = stats.relative([1, 2, 3], [2, 4, 6], paired=False)
        close(self, apart["value"], 1.0)
        self.assertGreater(apart["high"], 1.5)

    def test_a_retention_curve_of_five_players(self):
        days = 3
        rows = []
        # Players 0..4 play days 1; 1-2; 1-3; 1; 1-2 (a churned player plays no later day).
        for player, last in enumerate((1, 2, 3, 1, 2)):
            for day in range(1, last + 1):
                rows.append(row("a", player, day, revenue=0.01 * (player + 1)))
        exp = experiments.Experiment("x.toml", 1, {"days": days, "players": 5},
                                     [{"name": "a", "share": 1.0}], None)
        made = summary.summarise(rows, exp, [])
        arm = made["arms"][0]["estimates"]
        # D1: 3 of 5; sd of (0, 1, 1, 0, 1) 0.5477, t(4) 2.7764: half 0.6801.
        close(self, arm["d1"]["value"], 0.6)
        close(self, arm["d1"]["high"] - 0.6, 2.7764 * 0.5477 / math.sqrt(5))
        # Revenue by day 3: 0.01, 0.04, 0.09, 0.04, 0.10 per player: mean 0.056.
        close(self, arm["rev3"]["value"], 0.056)
        # ARPDAU: 0.28 USD over 9 player-days.
        close(self, arm["arpdau"]["value"], 0.28 / 9)
        text = summary.markdown(made, exp, 1.0)
        self.assertIn("| D1 retention | 60.0% ± 68.0 |", text)
        self.assertNotIn("D3 retention", text)  # a 3-day experiment has no day 4

    def test_the_sweep_names_where_the_winner_changes(self):
        exp = experiments.Experiment("x.toml", 1, {"days": 1, "players": 2},
                                     [{"name": "base", "share": 1.0},
                                      {"name": "more", "share": 1.0}], None)
        points = []
        # "more" leads by 0.02, then 0.01, then trails by 0.01: the turn is at 0.15.
        for value, lead in ((0.0, 0.02), (0.1, 0.01), (0.2, -0.01)):
            rows = [row("base", 0, 1, revenue=0.05), row("base", 1, 1, revenue=0.06),
                    row("more", 0, 1, revenue=0.05 + lead), row("more", 1, 1, revenue=0.06 + lead)]
            points.append((value, summary.summarise(rows, exp, [])))
        said = sweep.turning_point(exp, "leave_after_ad", points)
        # Two players an arm tell no lead apart from none, and the sentence says so.
        self.assertEqual(said, "more wins while leave_after_ad is below about 0.15 (between 0.1 "
                               "and 0.2), base from there (the lead is not told apart from no "
                               "difference at 3 of 3 values)")


def row(arm, player, day, revenue=0.0, **extra):
    r = {c: 0 for c in session_columns()}
    r.update(arm=arm, player=player, day=day, session=day, device="mid", network="wifi",
             style="roamer", revenue=revenue, sim_seconds=60.0, left_after_ad=0,
             failed_lines=0, unused_lines=0, errors=0)
    r.update(extra)
    return r


class StratifiedAssignmentTest(unittest.TestCase):
    def test_shares_of_three_to_one_hold_in_every_stratum_within_one_player(self):
        exp = experiments.Experiment(
            "x.toml", 11, {"players": 400, "days": 1, "sessions_per_day": (1, 1),
                           "session_seconds": (60, 60),
                           "devices": {"low": 1, "mid": 2, "flagship": 1},
                           "networks": {"wifi": 3, "carrier": 1},
                           "styles": {"menu": 1, "roamer": 3, "missions": 1, "rewarded": 1}},
            [{"name": "big", "share": 3.0}, {"name": "small", "share": 1.0}], None)
        jobs = exp.jobs()
        self.assertEqual(len(jobs), 400)
        strata = {}
        for arm, p in jobs:
            counts = strata.setdefault((p["style"], p["device"], p["network"]), {"big": 0,
                                                                                "small": 0})
            counts[arm] += 1
        self.assertGreater(len(strata), 10)
        for key, counts in strata.items():
            n = counts["big"] + counts["small"]
            with self.subTest(stratum=key, counts=counts):
                self.assertLessEqual(abs(counts["big"] - 0.75 * n), 1)
                self.assertLessEqual(abs(counts["small"] - 0.25 * n), 1)
        big = sum(c["big"] for c in strata.values())
        self.assertLessEqual(abs(big - 300), len(strata))
        # The paired design plays every player under every arm, the shares aside.
        paired = experiments.Experiment(exp.path, exp.seed, exp.population, exp.arms, None,
                                        design="paired")
        self.assertEqual(sorted((a, p["index"]) for a, p in paired.jobs()),
                         sorted((a, i) for i in range(400) for a in ("big", "small")))


# ---- whole fleets with stand-ins for cityrun

STAND_IN = r"""#!{python}
# A stand-in for cityrun: answers --help and the build probe (--seconds 0)
# as cityrun does; counts every session call in CALLS; then {behaviour}
import json, os, sys
args = sys.argv[1:]
if "--help" in args:
    print("--start-date --keep-going")
    sys.exit(0)
def opt(name):
    return args[args.index(name) + 1] if name in args else None
if opt("--seconds") == "0":
    if {real!r}:
        os.execv({real!r}, [{real!r}] + args)
    report = {{"run": {{"version": "0.9.0", "inputs": {{"assets": {{"sha256": "ab"}}}}}}}}
    open(opt("--report"), "w").write(json.dumps(report))
    sys.exit(0)
with open({calls!r}, "a") as f:
    f.write(" ".join(args) + "\n")
{body}
"""

EXITS_1 = """print("cityrun: the device profile is not there", file=sys.stderr)
sys.exit(1)"""

# The first try of a session spoils the data folder and fails; a second try
# that finds the spoiled folder fails too (it was not the copy from before).
FAILS_ONCE = """data = opt("--data-dir")
if os.path.exists(os.path.join(data, "spoiled")):
    print("cityrun: played on a spoiled data folder", file=sys.stderr)
    sys.exit(1)
marker = opt("--scenario") + ".tried"
if not os.path.exists(marker):
    open(marker, "w").close()
    os.makedirs(data, exist_ok=True)
    open(os.path.join(data, "spoiled"), "w").close()
    sys.exit(1)
os.execv({real!r}, [{real!r}] + args)"""

PASSES = """os.execv({real!r}, [{real!r}] + args)"""

HANGS = """import time
time.sleep(120)"""


class StandInFixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.calls = os.path.join(self.dir.name, "calls")

    def stand_in(self, body, real=None):
        path = os.path.join(self.dir.name, "cityrun-stand-in")
        with open(path, "w") as f:
            f.write(STAND_IN.format(python=sys.executable, behaviour="", real=real or "",
                                    calls=self.calls, body=body.format(real=real)))
        os.chmod(path, 0o755)
        return path

    def session_calls(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()

    def run_fleet(self, text, cityrun, out, *extra):
        path = os.path.join(self.dir.name, "e.toml")
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, FLEET, "run", path, "--out", out, "--cityrun",
                               cityrun, "--workers", "2"] + list(extra),
                              capture_output=True, text=True, timeout=600)


class FailingSessionTest(StandInFixture):
    def test_a_cityrun_that_exits_1_is_tried_twice_recorded_and_the_fleet_exits_3(self):
        out = os.path.join(self.dir.name, "out")
        result = self.run_fleet(SMALL.format(players=3), self.stand_in(EXITS_1), out)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        # Each player-arm: its first session, then the same session once more.
        self.assertEqual(len(self.session_calls()), 3 * 2)
        db = sqlite3.connect(os.path.join(out, "sessions.sqlite"))
        failed = db.execute("SELECT player, attempts, exit_code, message FROM failed_players"
                            " ORDER BY player").fetchall()
        self.assertEqual(db.execute("SELECT COUNT(*) FROM sessions").fetchone()[0], 0)
        self.assertEqual(db.execute("SELECT COUNT(*) FROM players_done").fetchone()[0], 0)
        db.close()
        self.assertEqual([(p, a, c) for p, a, c, _ in failed], [(0, 2, 1), (1, 2, 1), (2, 2, 1)])
        for *_, message in failed:
            self.assertIn("the device profile is not there", message)
        text = pathlib.Path(out, "summary.md").read_text()
        self.assertIn("Failed players: 3 (left out of every figure below", text)
        self.assertIn("exit 1: session 1: cityrun exited 1: cityrun: the device profile", text)

    def test_a_session_past_its_time_limit_is_a_failed_session(self):
        out = os.path.join(self.dir.name, "out")
        result = self.run_fleet(SMALL.format(players=1), self.stand_in(HANGS), out,
                                "--session-limit", "0.5")
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertEqual(len(self.session_calls()), 2)  # the session and its retry
        db = sqlite3.connect(os.path.join(out, "sessions.sqlite"))
        failed = db.execute("SELECT attempts, message FROM failed_players").fetchall()
        self.assertEqual(db.execute("SELECT COUNT(*) FROM sessions").fetchone()[0], 0)
        db.close()
        self.assertEqual(len(failed), 1)
        self.assertEqual(failed[0][0], 2)
        self.assertIn("no end within 0.5 s (the time limit)", failed[0][1])

    @unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
    def test_a_session_that_fails_once_is_played_again_on_the_data_folder_from_before(self):
        out = os.path.join(self.dir.name, "out")
        result = self.run_fleet(SMALL.format(players=2), self.stand_in(FAILS_ONCE, CITYRUN), out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(self.session_calls()), 2 * 2)
        self.assertEqual(len(rows(out)), 2)
        self.assertIn("Failed players: 0.", pathlib.Path(out, "summary.md").read_text())


class OlderResultsTest(StandInFixture):
    def test_results_of_an_older_fleet_are_refused_untouched(self):
        out = os.path.join(self.dir.name, "out")
        os.makedirs(out)
        db = sqlite3.connect(os.path.join(out, "sessions.sqlite"))
        with db:
            # The layout the fleet wrote before a player could play every arm.
            db.execute("CREATE TABLE experiment (digest TEXT NOT NULL)")
            db.execute("INSERT INTO experiment VALUES ('x')")
            db.execute("CREATE TABLE players_done (player INTEGER PRIMARY KEY)")
            db.execute("INSERT INTO players_done VALUES (0)")
        db.close()
        result = self.run_fleet(SMALL.format(players=2), self.stand_in(EXITS_1), out)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("older fleet", result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertEqual(self.session_calls(), [])
        db = sqlite3.connect(os.path.join(out, "sessions.sqlite"))
        self.assertEqual(db.execute("SELECT player FROM players_done").fetchall(), [(0,)])
        self.assertEqual(db.execute("SELECT name FROM sqlite_master ORDER BY name").fetchall(),
                         [("experiment",), ("players_done",)])
        db.close()


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class ResumeTest(StandInFixture):
    def test_a_resume_plays_only_the_missing_players_and_refuses_another_build(self):
        text = SMALL.format(players=4).replace("days = 1", "days = 2")
        counting = self.stand_in(PASSES, CITYRUN)
        whole = os.path.join(self.dir.name, "whole")
        self.assertEqual(self.run_fleet(text, counting, whole).returncode, 0)
        everything = rows(whole)
        db = sqlite3.connect(os.path.join(whole, "sessions.sqlite"))
        with db:
            missing = db.execute("SELECT COUNT(*) FROM sessions WHERE player = 2").fetchone()[0]
            db.execute("DELETE FROM sessions WHERE player = 2")
            db.execute("DELETE FROM players_done WHERE player = 2")
        db.close()
        os.remove(self.calls)
        result = self.run_fleet(text, counting, whole)
        self.assertEqual(result.returncode, 0, result.stderr)
        calls = self.session_calls()
        self.assertEqual(len(calls), missing)
        self.assertTrue(all("player2-" in c for c in calls), calls)
        self.assertEqual(rows(whole), everything)
        # Another build (a cityrun reporting another version) is refused, nothing played.
        other = self.stand_in(EXITS_1)
        os.remove(self.calls)
        result = self.run_fleet(text, other, whole)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("builds are not mixed", result.stderr)
        self.assertEqual(self.session_calls(), [])
        self.assertEqual(rows(whole), everything)


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class ResponseAndDesignTest(FleetFixture):
    def rows_of(self, folder, query):
        db = sqlite3.connect(os.path.join(folder, "sessions.sqlite"))
        try:
            return db.execute(query).fetchall()
        finally:
            db.close()

    def test_a_player_who_does_not_come_back_plays_no_later_day(self):
        base = SMALL.format(players=4).replace("days = 1", "days = 3")
        cases = [
            # (response, which days each player plays)
            ("return_next_day = 0\n", lambda ads: [1]),
            ("return_next_day = 1\nad_fatigue = 0\n", lambda ads: [1, 2, 3]),
            # Any full-screen ad on day 1 and the player is gone.
            ("return_next_day = 1\nad_fatigue = 1\n",
             lambda ads: [1] if ads[1] else ([1, 2] if ads[2] else [1, 2, 3])),
        ]
        for i, (response, days_of) in enumerate(cases):
            with self.subTest(response=response):
                path = self.experiment(base + "[response]\nleave_after_ad = 0\n"
                                       "leave_growth = 0\n" + response, name=f"r{i}.toml")
                out = os.path.join(self.dir.name, f"r{i}")
                result = self.fleet("run", path, "--out", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                played = {}
                for arm, player, day, ads in self.rows_of(
                        out, "SELECT arm, player, day, interstitial_admob_impressions + "
                        "interstitial_max_impressions + appopen_admob_impressions + "
                        "appopen_max_impressions + rewardedinterstitial_admob_impressions + "
                        "rewardedinterstitial_max_impressions FROM sessions"):
                    played.setdefault((arm, player), {})[day] = ads
                self.assertEqual(len(played), 4)
                for key, days in played.items():
                    ads = {d: days.get(d, 0) for d in (1, 2, 3)}
                    self.assertEqual(sorted(days), days_of(ads), key)

    def test_paired_plays_everyone_under_every_arm_and_narrows_the_interval(self):
        base = SMALL.format(players=8).replace("session_seconds = 60", "session_seconds = 150")
        widths = {}
        for design in ("split", "paired"):
            path = self.experiment(f'design = "{design}"\n' + base, name=f"{design}.toml")
            out = os.path.join(self.dir.name, design)
            result = self.fleet("run", path, "--out", out)
            self.assertEqual(result.returncode, 0, result.stderr)
            pairs = self.rows_of(out, "SELECT DISTINCT arm, player FROM sessions")
            if design == "paired":
                self.assertEqual(sorted(pairs), sorted((a, p) for p in range(8)
                                                       for a in ("break-20", "break-90")))
            else:
                self.assertEqual(sorted(p for _, p in pairs), list(range(8)))
            text = pathlib.Path(out, "summary.md").read_text()
            self.assertIn(f"Design: {design}.", text)
            found = re.search(r"\| revenue per player by day 1 \(USD\) \| ([+−0-9.]+) "
                              r"\(([+−0-9.]+) to ([+−0-9.]+)\)", text)
            self.assertIsNotNone(found, text)
            low, high = (float(x.replace("−", "-")) for x in found.groups()[1:])
            widths[design] = high - low
        self.assertLess(widths["paired"], widths["split"])

    def test_the_example_population_as_missions_players_fails_no_style_line(self):
        with open(os.path.join(ROOT, "examples", "ad-break.toml")) as f:
            text = f.read()
        text = re.sub(r"styles = .*", "styles = { missions = 1 }", text)
        text = text.replace("players = 40", "players = 6")
        path = self.experiment(text, name="missions.toml")
        out = os.path.join(self.dir.name, "missions")
        result = self.fleet("run", path, "--out", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        (lines, sessions, errors), = self.rows_of(
            out, "SELECT SUM(failed_lines), COUNT(*), SUM(errors) FROM sessions")
        self.assertGreater(sessions, 6)
        self.assertEqual(lines, 0)
        self.assertEqual(errors, 0)
        self.assertIn("Failed style lines: 0 in 0 of", pathlib.Path(out, "summary.md").read_text())


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class SweepTest(FleetFixture):
    def test_a_sweep_plays_each_value_and_names_the_winner_at_each(self):
        path = self.experiment(SMALL.format(players=2) + "[response]\nleave_growth = 0\n"
                               "[sweep]\nparameter = \"leave_after_ad\"\nvalues = [0, 1]\n")
        out = os.path.join(self.dir.name, "sweep")
        result = self.fleet("sweep", path, "--out", out, "--workers", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        text = pathlib.Path(out, "sweep.md").read_text()
        table = [line for line in text.splitlines() if re.match(r"\| (0|1) \|", line)]
        self.assertEqual(len(table), 2, text)
        exp = experiments.load(path, pathlib.Path(ROOT, "assets", "devices"))
        for value, line in zip(("0", "1"), table):
            # The winner named is the one the point's own rows give.
            folder = os.path.join(out, f"leave_after_ad-{value}")
            db = sqlite3.connect(os.path.join(folder, "sessions.sqlite"))
            made = summary.summarise(results.all_rows(db), exp, [])
            db.close()
            name = sweep.winner(made)[0]
            self.assertRegex(line, rf"\| {value} \| {name}( \(not told apart\))? \|")
            self.assertEqual("(not told apart)" in line, not sweep.told_apart(made))
        self.assertTrue(os.path.exists(os.path.join(out, "sweep.png")))
        # A value is an experiment of its own: leaving at the first ad cuts sessions short.
        short = column(os.path.join(out, "leave_after_ad-1"), "SUM(left_after_ad)")
        self.assertGreater(sum(short.values()), 0)
        none = column(os.path.join(out, "leave_after_ad-0"), "SUM(left_after_ad)")
        self.assertEqual(sum(none.values()), 0)
        # Without a [sweep] section there is nothing to sweep.
        bare = self.experiment(SMALL.format(players=2), name="bare.toml")
        result = self.fleet("sweep", bare, "--out", out)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no [sweep] section", result.stderr)


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class SignalTest(FleetFixture):
    def test_a_signal_ends_the_fleet_after_the_players_under_way(self):
        path = self.experiment(SMALL.format(players=6).replace("session_seconds = 60",
                                                              "session_seconds = 240"))
        cases = (("SIGINT to the group", 130, ["--workers", "2"]),
                 ("SIGTERM", 143, ["--workers", "2"]),
                 # A Ctrl-C reaches the cluster's worker processes too.
                 ("SIGINT to the group, a local Dask cluster", 130, ["--local-cluster", "2"]))
        for how, code, where in cases:
            with self.subTest(how=how):
                out = os.path.join(self.dir.name, f"{code}{where[0]}")
                fleet = self.fleet("run", path, "--out", out, *where, wait=False)
                self.wait_for_cityrun_of(out)
                if how.startswith("SIGINT"):
                    os.killpg(fleet.pid, signal.SIGINT)  # as a Ctrl-C at the terminal
                else:
                    fleet.send_signal(signal.SIGTERM)
                _, err = fleet.communicate(timeout=300)
                self.assertEqual(fleet.returncode, code, err)
                self.assertNotIn("Traceback", err)
                self.assertEqual(len(err.strip().splitlines()), 1, err)
                self.assertIn("after the players under way", err)
                db = sqlite3.connect(os.path.join(out, "sessions.sqlite"))
                done = db.execute("SELECT COUNT(*) FROM players_done").fetchone()[0]
                written = db.execute("SELECT COUNT(DISTINCT arm || player) FROM sessions"
                                     ).fetchone()[0]
                db.close()
                self.assertGreater(done, 0)  # the two under way were written
                if where[0] == "--workers":
                    # A Dask worker may hold a player it has not begun.
                    self.assertLess(done, 6)
                self.assertEqual(written, done)

    wait_for_cityrun_of = FleetRunTest.wait_for_cityrun_of


if __name__ == "__main__":
    unittest.main()
