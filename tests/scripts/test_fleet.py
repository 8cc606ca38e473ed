"""The fleet of simulated players, run as a user runs it: its database is the
same on a local pool and on a Dask cluster, an arm's change shows in its
rows, a bad experiment is refused by key, and neither an interrupted fleet
nor a lost worker loses or doubles a player's rows."""
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FLEET = os.path.join(ROOT, "scripts", "fleet.py")
CITYRUN = os.environ.get("CITYRUN_BIN")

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
        if CITYRUN and args and args[0] == "run":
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
        ]
        for text, key in cases:
            with self.subTest(key=key):
                path = self.experiment(text)
                out = os.path.join(self.dir.name, "out")
                result = self.fleet("run", path, "--out", out)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(key, result.stderr)
                self.assertFalse(os.path.exists(out))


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
        for name in ("sessions.csv", "summary.md", "summary-revenue.png",
                     "summary-impressions.png"):
            self.assertTrue(os.path.exists(os.path.join(local, name)), name)

    def wait_for_cityrun_of(self, out, limit=120):
        """The pid of a cityrun playing for this fleet, and its parent's."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            listing = subprocess.run(["ps", "-eo", "pid=,ppid=,args="], capture_output=True,
                                     text=True).stdout
            for line in listing.splitlines():
                pid, ppid, command = line.split(None, 2)
                if "cityrun" in command and out in command and "fleet.py" not in command:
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


if __name__ == "__main__":
    unittest.main()
