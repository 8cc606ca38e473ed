#!/usr/bin/env python3
"""The fleet's figures, measured: player-sessions per core-minute for the
example's population, examples/ad-break.toml in both designs with the
interval of its answer, the Dask overhead for 64 players and, with --big,
a 1,000-player, 7-day, two-arm experiment with responses on, on the local
pool and on a Dask LocalCluster.

    python3 bench/fleet_bench.py [--workers 6] [--big] [--cityrun build/release/cityrun]

Each figure is the wall time of one whole `fleet.py run` (start-up, plots
and summary included) into a fresh folder; the machine's load (`uptime`) is
printed before and after, since a shared machine's figures move with it.
"""
import argparse
import pathlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))

from cityfleet import experiment as experiments  # noqa: E402
from cityfleet import results  # noqa: E402
from cityfleet import summary  # noqa: E402

EXAMPLE = ROOT / "examples" / "ad-break.toml"

ROAMERS = """seed = 5
[population]
players = {players}
days = 1
sessions_per_day = 1
session_seconds = 120
styles = {{ roamer = 1 }}
[response]
enabled = false
[[arm]]
name = "break-90"
[arm.remote_config.values.AdsConfig.Configs.Config]
SDKAdBreakTimer = 90
"""


def changed(text, pattern, replacement, source):
    """`text` with the line matching `pattern` replaced; an error naming the
    line and `source` when no line matches, so a reworded example never
    times the configuration it was, under the name of the one it was to be."""
    made, count = re.subn(pattern, replacement, text, flags=re.M)
    if count == 0:
        sys.exit(f"fleet_bench.py: {source} has no line {pattern.strip('^$')!r} to change")
    return made


def with_design(text, design, source):
    return changed(text, r'^design = .*$', f'design = "{design}"', source)


def big(text, source):
    """The example at 1,000 players for 7 days."""
    return changed(changed(text, r'^players = 40$', "players = 1000", source),
                   r'^days = 2$', "days = 7", source)


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def fleet(args, experiment, out, *extra):
    start = time.monotonic()
    done = subprocess.run([sys.executable, str(ROOT / "scripts" / "fleet.py"), "run",
                           str(experiment), "--out", str(out), "--cityrun", args.cityrun] +
                          list(extra), capture_output=True, text=True)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"fleet_bench.py: fleet.py exited {done.returncode}: {done.stderr.strip()}")
    db = sqlite3.connect(out / "sessions.sqlite")
    sessions = db.execute("SELECT COUNT(*) FROM sessions").fetchone()[0]
    db.close()
    return wall, sessions


def answer(experiment_path, out):
    """The revenue difference by the last day, as summary.md gives it."""
    exp = experiments.load(str(experiment_path), ROOT / "assets" / "devices")
    db = sqlite3.connect(out / "sessions.sqlite")
    rows = results.all_rows(db)
    db.close()
    made = summary.summarise(rows, exp, [])
    arm = made["arms"][1]
    diff, rel = arm["against"][f"rev{made['days']}"]
    return (f"{arm['arm']} {summary.signed(diff, 'usd')} USD per player by day {made['days']}, "
            f"{summary.percent(rel)}; half-width {(diff['high'] - diff['low']) / 2:.4f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--workers", type=int, default=6)
    parser.add_argument("--cityrun", default=str(ROOT / "build" / "release" / "cityrun"))
    parser.add_argument("--big", action="store_true", help="also 1,000 players for 7 days")
    args = parser.parse_args()
    w = str(args.workers)
    work = pathlib.Path(tempfile.mkdtemp(prefix="fleet-bench-"))
    print(f"before: {uptime()}")
    try:
        for design in ("split", "paired"):
            path = work / f"{design}.toml"
            path.write_text(with_design(EXAMPLE.read_text(), design, EXAMPLE.name))
            wall, sessions = fleet(args, path, work / design, "--workers", w)
            print(f"example, {design}: {sessions} sessions in {wall:.1f} s on {w} workers, "
                  f"{sessions / (wall * args.workers / 60):.1f} player-sessions a core-minute; "
                  f"{answer(path, work / design)}")
        path = work / "roamers.toml"
        path.write_text(ROAMERS.format(players=64))
        local, _ = fleet(args, path, work / "local", "--workers", w)
        dask, _ = fleet(args, path, work / "dask", "--local-cluster", w)
        print(f"64 roamers, one 120 s session each: local pool of {w} {local:.1f} s, Dask "
              f"LocalCluster of {w} {dask:.1f} s ({100 * (dask / local - 1):+.0f}%)")
        if args.big:
            path = work / "big.toml"
            path.write_text(big(EXAMPLE.read_text(), EXAMPLE.name))
            wall, sessions = fleet(args, path, work / "big", "--workers", w)
            print(f"1,000 players, 7 days, responses on: {sessions} sessions in {wall:.0f} s on "
                  f"{w} workers; {answer(path, work / 'big')}")
            dask, _ = fleet(args, path, work / "big-dask", "--local-cluster", w)
            print(f"the same on a Dask LocalCluster of {w}: {dask:.0f} s "
                  f"({100 * (dask / wall - 1):+.0f}%)")
    finally:
        print(f"after: {uptime()}")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
