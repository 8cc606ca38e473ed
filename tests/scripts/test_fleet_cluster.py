"""The fleet on a Dask cluster whose scheduler and workers are processes of
their own on the loopback, as on a real cluster: the workers are given no
path to the fleet's code, so the fleet must bring it, and the database must
be the local pool's."""
import json
import os
import shutil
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
DASK = shutil.which("dask")
START_LIMIT = 60  # seconds for the scheduler and the workers to come up

SMALL = """
seed = 5
[population]
players = 4
days = 2
sessions_per_day = [1, 2]
session_seconds = [40, 80]
styles = { roamer = 2, menu = 1 }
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


@unittest.skipUnless(DASK, "no dask command (Debian's python3-distributed is not installed)")
@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class SeparateProcessClusterTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="fleet-cluster-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        # The workers get no path to the fleet's code and stand elsewhere.
        self.env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}

    def start(self, name, *args, env=None):
        log = open(os.path.join(self.dir, name + ".log"), "w")
        self.addCleanup(log.close)
        process = subprocess.Popen([DASK] + list(args), cwd=self.dir, env=env or self.env,
                                   stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   start_new_session=True)
        self.addCleanup(self.stop, process)
        return process

    def stop(self, process):
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(timeout=15)
        except ProcessLookupError:
            pass

    def wait_for(self, what, test, processes):
        end = time.monotonic() + START_LIMIT
        while time.monotonic() < end:
            if test():
                return
            for p in processes:
                if p.poll() is not None:
                    self.fail(f"{what}: a dask process ended ({p.args}), see its log in {self.dir}")
            time.sleep(0.1)
        self.fail(f"{what} within {START_LIMIT} s")

    def worker(self, address, i, env=None):
        return self.start(f"worker{i}", "worker", address, "--host", "127.0.0.1", "--nthreads",
                          "1", "--no-dashboard", "--local-directory",
                          os.path.join(self.dir, f"worker{i}"), env=env)

    def log_has(self, name, text):
        with open(os.path.join(self.dir, name + ".log")) as f:
            return text in f.read()

    def test_workers_given_no_code_play_as_the_local_pool_and_one_that_cannot_is_named(self):
        address_file = os.path.join(self.dir, "scheduler.json")
        scheduler = self.start("scheduler", "scheduler", "--host", "127.0.0.1", "--port", "0",
                               "--no-dashboard", "--scheduler-file", address_file)
        self.wait_for("the scheduler starting", lambda: os.path.exists(address_file),
                      [scheduler])
        time.sleep(0.2)  # the file is written whole, then read
        with open(address_file) as f:
            address = json.load(f)["address"]
        self.assertTrue(address.startswith("tcp://127.0.0.1:"), address)
        workers = [self.worker(address, i) for i in (1, 2)]
        for i in (1, 2):
            self.wait_for(f"worker {i} joining", lambda i=i: self.log_has(f"worker{i}",
                          "Registered to:"), [scheduler] + workers)

        path = os.path.join(self.dir, "small.toml")
        with open(path, "w") as f:
            f.write(SMALL)
        local, remote = os.path.join(self.dir, "local"), os.path.join(self.dir, "remote")
        for out, how in ((local, ["--workers", "2"]), (remote, ["--scheduler", address])):
            result = self.fleet(path, out, *how)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertNotIn("Traceback", result.stderr)
        self.assertGreater(len(rows(local)), 4)
        self.assertEqual(rows(remote), rows(local))
        # The package reached both workers, as one zip named by its hash.
        for i in (1, 2):
            shipped = [n for _, _, files in os.walk(os.path.join(self.dir, f"worker{i}"))
                       for n in files if n.startswith("cityfleet-") and n.endswith(".zip")]
            self.assertEqual(len(shipped), 1, f"worker {i}: {shipped}")

        # A third worker on whose Python the fleet's code does not import (a
        # module it needs hidden) is named with what it lacks, before any
        # player is sent.
        hidden = os.path.join(self.dir, "hidden")
        os.makedirs(hidden)
        with open(os.path.join(hidden, "tomllib.py"), "w") as f:
            f.write("raise ImportError('hidden by the test')\n")
        third = self.worker(address, 3, env=dict(self.env, PYTHONPATH=hidden))
        self.wait_for("worker 3 joining", lambda: self.log_has("worker3", "Registered to:"),
                      [scheduler, third])
        again = os.path.join(self.dir, "again")
        result = self.fleet(path, again, "--scheduler", address)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("cannot import the fleet's code", result.stderr)
        self.assertIn("hidden by the test", result.stderr)
        self.assertEqual(result.stderr.count("cannot import"), 1, result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        db = sqlite3.connect(os.path.join(again, "sessions.sqlite"))
        self.assertEqual(db.execute("SELECT COUNT(*) FROM sessions").fetchone()[0], 0)
        db.close()

    def fleet(self, path, out, *how):
        return subprocess.run([sys.executable, FLEET, "run", path, "--out", out, "--cityrun",
                               CITYRUN] + list(how), capture_output=True, text=True, timeout=300)


if __name__ == "__main__":
    unittest.main()
