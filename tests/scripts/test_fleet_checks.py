"""What the fleet refuses before it plays, seen as a user sees it: the exit
code, the message, and nothing played or changed. Overrides whose key is not
in the document they change, or whose value the reader behind it refuses
or misreads; a session cityrun refuses; results folders and databases it
cannot use; Python packages it lacks."""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FLEET = os.path.join(ROOT, "scripts", "fleet.py")
ASSETS = os.path.join(ROOT, "assets")
CITYRUN = os.environ.get("CITYRUN_BIN")
# A program that passes the fleet's check of --cityrun and plays nothing:
# these tests are refused before any session.
STAND_IN = shutil.which("true")

HEAD = """
seed = 1
[population]
players = {players}
session_seconds = 30
styles = {{ menu = 1 }}
[[arm]]
name = "a"
"""

SDK_BREAK = "[arm.remote_config.values.AdsConfig.Configs.Config]\nSDKAdBreakTimer = {}\n"
BREAK_RANGE = "from 1 to 2147483647"


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, *names):
        return os.path.join(self.dir.name, *names)

    def experiment(self, arm="", players=2, name="x.toml"):
        with open(self.path(name), "w") as f:
            f.write(HEAD.format(players=players) + arm)
        return self.path(name)

    def fleet(self, *args, env=None, cityrun=None):
        cmd = [sys.executable, FLEET] + list(args)
        if args[0] == "run":
            cmd += ["--cityrun", cityrun or STAND_IN]
        return subprocess.run(cmd, capture_output=True, text=True, timeout=300,
                              env=env or os.environ)

    def assertRefused(self, result, *fragments):
        self.assertEqual(result.returncode, 2, result.stderr)
        for fragment in fragments:
            self.assertIn(fragment, result.stderr)
        self.assertNotIn("Traceback", result.stderr)


class OverrideTest(Fixture):
    REFUSED = [
        # Misspelt keys, each named with the document and its nearest keys.
        ("[arm.remote_config.values.AdsConfig.Configs.Config]\nSDKAdBreakTimr = 60\n",
         ["remote_config.values.AdsConfig.Configs.Config.SDKAdBreakTimr", "remote-config.json",
          "nearest: SDKAdBreakTimer"]),
        ("[arm.remote_config.values]\nMisionAskTime = 20\n",
         ["values.MisionAskTime", "nearest: MissionAskTime"]),
        ("[arm.remote_config.values.AdsConfig.GamePlay.Intr]\nEnabled = false\n",
         ["AdsConfig.GamePlay.Intr", "nearest: Inter"]),
        ("[arm.ads_config.Configs.Config]\nSDKAdBreakTimr = 60\n",
         ["ads_config.Configs.Config.SDKAdBreakTimr", "AdsConfig.json",
          "nearest: SDKAdBreakTimer"]),
        ("[arm.ad_market.admob.interstitial]\nfilRate = 0.5\n",
         ["ad_market.admob.interstitial.filRate", "ad-market.json", "nearest: fillRate"]),
        ("[arm.ad_market.applovin.interstitial]\nfillRate = 0.5\n",
         ["ad_market.applovin", "nearest: "]),
        # Nonsense the reader refuses (and so drops the whole document) or
        # the SDK misreads (0 and below: a break due every frame).
        (SDK_BREAK.format(-5), ["SDKAdBreakTimer: -5 must", BREAK_RANGE]),
        (SDK_BREAK.format(0), ["SDKAdBreakTimer: 0 must", BREAK_RANGE]),
        (SDK_BREAK.format('"soon"'), ['SDKAdBreakTimer: "soon" must', BREAK_RANGE]),
        (SDK_BREAK.format("1e300"), ["SDKAdBreakTimer: 1e+300 must", BREAK_RANGE]),
        (SDK_BREAK.format(2147483648), ["SDKAdBreakTimer: 2147483648 must", BREAK_RANGE]),
        (SDK_BREAK.format(60.5), ["SDKAdBreakTimer: 60.5 must", BREAK_RANGE]),
        (SDK_BREAK.format("true"), ["SDKAdBreakTimer: true must", BREAK_RANGE]),
        (SDK_BREAK.format("nan"), ["SDKAdBreakTimer: nan is not a value JSON can hold"]),
        (SDK_BREAK.format("2027-01-04"), ["SDKAdBreakTimer: 2027-01-04 is not a value"]),
        ("[arm.ads_config.GamePlay.Inter]\nNetwork = 4\n",
         ["GamePlay.Inter.Network: 4 must be a whole number from 0 to 3"]),
        ("[arm.ads_config.GamePlay.Inter]\nEnabled = 1\n",
         ["GamePlay.Inter.Enabled: 1 must be true or false"]),
        ("[arm.ads_config.Configs.Config]\nSDK_adTimerInter = -1\n",
         ["SDK_adTimerInter: -1 must be a whole number of seconds from 0"]),
        ("[arm.remote_config.values]\nMissionAskTime = -1\n",
         ["values.MissionAskTime: -1 must be a whole number of seconds from 0"]),
        ("[arm.remote_config.values]\nAdBreakUI = 2\n", ["values.AdBreakUI: 2 must be true"]),
        ("[arm.ad_market.max.interstitial]\nfillRate = 1.5\n",
         ["max.interstitial.fillRate: 1.5 must be a number from 0 to 1"]),
        ("[arm.ad_market.max.interstitial]\nloadSeconds = [3, 1]\n",
         ["loadSeconds: [3, 1] is a range whose min is above its max"]),
        # A table where a value stands, and a value where a table stands.
        ("[arm.remote_config.values.AdsConfig.Configs]\nConfig = 60\n",
         ["AdsConfig.Configs.Config: is a table in", "remote-config.json"]),
        ("[arm.remote_config.values.AdsConfig.Configs.Config.SDKAdBreakTimer]\nafter = 60\n",
         ["Config.SDKAdBreakTimer: is a single value in"]),
    ]
    ACCEPTED = [
        SDK_BREAK.format(1),
        SDK_BREAK.format(2147483647),
        SDK_BREAK.format("60.0"),
        "[arm.ads_config.GamePlay.Inter]\nNetwork = 3\n",
        "[arm.remote_config.values]\nMissionAskTime = \"45\"\nAdBreakUI = \"no\"\n",
        "[arm.remote_config]\nfetch = \"never\"\n",
        # A format the shipped market leaves out, which the market reader reads.
        "[arm.ad_market.max.native]\nfillRate = 1\nrevenue = [0, 100]\n",
    ]

    def test_a_bad_override_is_refused_by_check_and_run_before_anything_runs(self):
        for arm, fragments in self.REFUSED:
            with self.subTest(arm=arm):
                path = self.experiment(arm)
                self.assertRefused(self.fleet("check", path), *fragments)
                out = self.path("out")
                self.assertRefused(self.fleet("run", path, "--out", out), *fragments)
                self.assertFalse(os.path.exists(out))

    def test_values_at_the_edge_of_their_range_and_other_forms_the_reader_takes_pass(self):
        for arm in self.ACCEPTED:
            with self.subTest(arm=arm):
                result = self.fleet("check", self.experiment(arm))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("2 players in 1 arms", result.stdout)

    def test_every_value_of_the_shipped_documents_passes_as_an_override(self):
        lines = []
        for kind, name in (("remote_config", "remote-config.json"),
                           ("ads_config", "AdsConfig.json"), ("ad_market", "ad-market.json")):
            with open(os.path.join(ASSETS, name)) as f:
                lines += dotted([kind], json.load(f))
        result = self.fleet("check", self.experiment("\n".join(lines) + "\n"))
        self.assertEqual(result.returncode, 0, result.stderr)


def dotted(keys, value):
    """A JSON document as TOML dotted keys, one line a value."""
    if isinstance(value, dict):
        return [line for k, v in value.items() for line in dotted(keys + [k], v)]
    return [".".join(json.dumps(k) for k in keys) + " = " + json.dumps(value)]


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class ReaderMirrorTest(Fixture):
    """The fleet's limits are cityrun's own where cityrun refuses a
    document: the largest value each takes, and the next it refuses."""
    EDGES = [
        ("ad_market", ["admob", "interstitial", "fillRate"], 1, 1.0001),
        ("ad_market", ["admob", "interstitial", "revenue"], [0, 100], [0, 100.5]),
        ("ad_market", ["max", "rewarded", "loadSeconds"], [1, 86400], [1, 86401]),
        ("ad_market", ["admob", "appopen", "expirySeconds"], 604800, 604801),
        ("ad_market", ["max", "banner", "refreshSeconds"], 1, 0.5),
        ("ad_market", ["admob", "native", "sources"], ["n"] * 64, ["n"] * 65),
        ("ad_market", ["max", "mrec", "precision"], "publisher_defined", "rough"),
        ("remote_config", ["fetchDelaySeconds"], 0, -0.001),
        ("remote_config", ["fetch"], "fail", "sometimes"),
    ]
    FILES = {"ad_market": ("ad-market.json", "--ad-market"),
             "remote_config": ("remote-config.json", "--remote-config")}

    def cityrun_takes(self, kind, keys, value):
        name, option = self.FILES[kind]
        with open(os.path.join(ASSETS, name)) as f:
            doc = json.load(f)
        node = doc
        for k in keys[:-1]:
            node = node.setdefault(k, {})
        node[keys[-1]] = value
        with open(self.path(name), "w") as f:
            json.dump(doc, f)
        done = subprocess.run([CITYRUN, "--quiet", "--seconds", "0", "--scenario", "",
                               "--data-dir", self.path("data"), option, self.path(name)],
                              capture_output=True, text=True, timeout=60)
        self.assertIn(done.returncode, (0, 2), done.stderr)
        return done.returncode == 0

    def fleet_takes(self, kind, keys, value):
        arm = f"[arm.{kind}]\n" + dotted(keys, value)[0] + "\n"
        return self.fleet("check", self.experiment(arm)).returncode == 0

    def test_the_fleet_takes_what_cityrun_takes_and_refuses_the_next_value(self):
        for kind, keys, largest, refused in self.EDGES:
            with self.subTest(key=".".join(keys)):
                self.assertTrue(self.cityrun_takes(kind, keys, largest))
                self.assertTrue(self.fleet_takes(kind, keys, largest))
                self.assertFalse(self.cityrun_takes(kind, keys, refused))
                self.assertFalse(self.fleet_takes(kind, keys, refused))


class BadPathTest(Fixture):
    def test_each_bad_path_exits_2_naming_it_and_changes_nothing(self):
        with open(self.path("file"), "w") as f:
            f.write("a file\n")
        os.makedirs(self.path("junk"))
        with open(self.path("junk", "sessions.sqlite"), "w") as f:
            f.write("not a database\n")
        os.makedirs(self.path("theirs"))
        theirs = sqlite3.connect(self.path("theirs", "sessions.sqlite"))
        theirs.execute("CREATE TABLE orders (id INTEGER)")
        theirs.commit()
        theirs.close()
        os.makedirs(self.path("csv", "sessions.csv"))
        with open(self.path("latin1.toml"), "wb") as f:
            f.write(b"seed = 1\n# caf\xe9\n[population]\n[[arm]]\nname = \"a\"\n")
        good = self.experiment()
        cases = [
            ([self.path("latin1.toml"), "--out", self.path("o1")],
             ["latin1.toml: not a TOML file: not UTF-8 text (line 2"]),
            ([good, "--out", self.path("file")], [self.path("file"), "not a folder"]),
            ([good, "--out", self.path("file", "out")],
             [self.path("file", "out"), "is under " + self.path("file")]),
            ([good, "--out", self.path("junk")],
             [self.path("junk", "sessions.sqlite"), "not a SQLite database"]),
            ([good, "--out", self.path("theirs")],
             [self.path("theirs", "sessions.sqlite"), "not a fleet's", "orders"]),
            ([good, "--out", self.path("csv")], [self.path("csv", "sessions.csv"), "not a file"]),
        ]
        for args, fragments in cases:
            with self.subTest(args=args):
                self.assertRefused(self.fleet("run", *args), *fragments)
        self.assertFalse(os.path.exists(self.path("o1")))
        with open(self.path("junk", "sessions.sqlite")) as f:
            self.assertEqual(f.read(), "not a database\n")
        theirs = sqlite3.connect(self.path("theirs", "sessions.sqlite"))
        tables = [r[0] for r in theirs.execute("SELECT name FROM sqlite_master")]
        theirs.close()
        self.assertEqual(tables, ["orders"])
        self.assertEqual(sorted(os.listdir(self.path("junk"))), ["sessions.sqlite"])


@unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
class RefusedSessionTest(Fixture):
    def bad_market_assets(self):
        """An assets folder whose ad market cityrun refuses."""
        assets = self.path("assets")
        os.makedirs(assets)
        for name in os.listdir(ASSETS):
            if name != "ad-market.json":
                os.symlink(os.path.join(ASSETS, name), os.path.join(assets, name))
        with open(os.path.join(ASSETS, "ad-market.json")) as f:
            market = json.load(f)
        market["admob"]["banner"]["fillRate"] = 2
        with open(os.path.join(assets, "ad-market.json"), "w") as f:
            json.dump(market, f)
        navmesh = os.path.join(os.path.dirname(os.path.realpath(CITYRUN)), "city.navmesh")
        if os.path.exists(navmesh):
            os.symlink(navmesh, self.path("city.navmesh"))
        return assets

    def played(self, out):
        # A fleet refused before its first session may have made no database.
        if not os.path.exists(os.path.join(out, "sessions.sqlite")):
            return 0
        db = sqlite3.connect(os.path.join(out, "sessions.sqlite"))
        try:
            return db.execute("SELECT COUNT(*) FROM players_done").fetchone()[0]
        finally:
            db.close()

    def test_an_arm_cityrun_refuses_ends_the_fleet_with_cityruns_message(self):
        assets = self.bad_market_assets()
        for how in (["--workers", "2"], ["--local-cluster", "2"]):
            with self.subTest(how=how):
                out = self.path("out-" + how[0].strip("-"))
                result = self.fleet("run", self.experiment(players=6), "--out", out,
                                    "--assets", assets, *how, cityrun=CITYRUN)
                self.assertRefused(result, "cityrun refused to play it (exit 2)",
                                   "admob.banner.fillRate (2) must be between 0 and 1")
                self.assertNotIn("Compute Failed", result.stderr)
                self.assertEqual(self.played(out), 0)
                self.assertFalse(os.path.exists(os.path.join(out, "summary.md")))

    def test_the_fleet_stops_at_the_first_refusal_without_playing_on(self):
        # A stand-in that refuses the first session and plays every other:
        # a fleet that went on would play the five players after it.
        calls = self.path("calls")
        stand_in = self.path("cityrun")
        with open(stand_in, "w") as f:
            f.write(f"""#!/bin/sh
[ "$1" = --help ] && exec "{os.path.realpath(CITYRUN)}" --help
# The fleet's look at the build (a run of no length) is no session.
case " $* " in *" --seconds 0 "*) exec "{os.path.realpath(CITYRUN)}" "$@";; esac
echo run >> "{calls}"
if [ "$(wc -l < "{calls}")" -eq 1 ]; then
  echo "cityrun: --ad-market: market.json: admob.banner.fillRate (2) must be between 0 and 1" >&2
  exit 2
fi
exec "{os.path.realpath(CITYRUN)}" "$@"
""")
        os.chmod(stand_in, 0o755)
        out = self.path("out")
        path = self.experiment(players=6).replace("x.toml", "roam.toml")
        with open(path, "w") as f:
            f.write(HEAD.format(players=6).replace("menu", "roamer")
                    .replace("session_seconds = 30", "session_seconds = 120"))
        result = self.fleet("run", path, "--out", out, "--workers", "1", cityrun=stand_in)
        self.assertRefused(result, "player 0, session 1: cityrun refused to play it (exit 2)",
                           "admob.banner.fillRate (2) must be between 0 and 1")
        with open(calls) as f:
            # The refused session, and at most the one the pool had already
            # handed its worker.
            self.assertLessEqual(len(f.readlines()), 2)
        self.assertEqual(self.played(out), 0)


class MissingPackageTest(Fixture):
    def hiding(self, *modules):
        """An environment in which the modules fail to import, on every Python."""
        folder = self.path("hidden")
        os.makedirs(folder, exist_ok=True)
        for m in modules:
            with open(os.path.join(folder, m + ".py"), "w") as f:
                f.write("raise ImportError('hidden by the test')\n")
        return dict(os.environ, PYTHONPATH=folder)

    def test_a_missing_package_is_named_with_its_install_line_before_anything_runs(self):
        env = self.hiding("matplotlib", "distributed")
        cases = [
            ([], "apt-get install python3-matplotlib\n", "python3-distributed"),
            (["--local-cluster", "2"], "apt-get install python3-matplotlib python3-distributed",
             None),
            (["--scheduler", "tcp://127.0.0.1:1"], "python3-distributed", None),
        ]
        for extra, wanted, absent in cases:
            with self.subTest(extra=extra):
                out = self.path("out")
                result = self.fleet("run", self.experiment(), "--out", out, *extra, env=env)
                self.assertRefused(result, wanted)
                if absent:
                    self.assertNotIn(absent, result.stderr)
                self.assertFalse(os.path.exists(out))

    @unittest.skipUnless(CITYRUN, "CITYRUN_BIN names no cityrun to run")
    def test_a_python_without_the_packages_runs_the_fleet_on_debians(self):
        other = shutil.which("python3")
        if not other or os.path.realpath(other) == os.path.realpath("/usr/bin/python3"):
            self.skipTest("the python3 on the PATH is Debian's")
        if subprocess.run([other, "-c", "import matplotlib"], capture_output=True).returncode == 0:
            self.skipTest(f"{other} has matplotlib")
        out = self.path("out")
        result = subprocess.run([other, FLEET, "run", self.experiment(players=1), "--out", out,
                                 "--cityrun", CITYRUN], capture_output=True, text=True,
                                timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(os.path.join(out, "summary.md")))


if __name__ == "__main__":
    unittest.main()
