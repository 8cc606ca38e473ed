#!/usr/bin/env python3
"""A fleet of simulated players: compare remote configurations offline.

    python3 scripts/fleet.py run EXPERIMENT.toml [--out DIR] [--workers N]
                             [--scheduler ADDRESS | --local-cluster N]
                             [--cityrun PATH] [--assets DIR]
    python3 scripts/fleet.py check EXPERIMENT.toml

Each arm of the experiment changes the remote configuration, the ads
configuration or the ad market; each simulated player plays its days of
sessions under one arm, each session one run of cityrun on the player's own
data folder. The results go to DIR (results/NAME by default): sessions.sqlite
and sessions.csv (a row a session), summary.md with revenue per player-day
and its 95% interval per arm, and summary-*.png.

By default the players run on this machine's cores. --scheduler sends each
player to a Dask cluster as a task (every worker must reach cityrun, the
assets and DIR at the same paths: a shared folder or the same install on each);
--local-cluster N starts a Dask cluster of N worker processes here. A player
whose worker is lost is played again; an interrupted experiment, run again,
plays only the players it has no rows of. Exit codes: 0 done; 2 a bad
experiment file, option, override, results folder or database, a missing
package, a worker that cannot play, or a session cityrun refused; 1 players
that could not be played.
"""
import argparse
import concurrent.futures
import copy
import hashlib
import json
import logging
import os
import pathlib
import shutil
import signal
import sqlite3
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))

from cityfleet import experiment as experiments  # noqa: E402
from cityfleet import local_pool  # noqa: E402
from cityfleet import needs  # noqa: E402
from cityfleet import paths  # noqa: E402
from cityfleet import player as players  # noqa: E402
from cityfleet import results  # noqa: E402
from cityfleet import shipping  # noqa: E402

RETRIES = 3


def deep_merge(base, over):
    out = copy.deepcopy(base)
    for k, v in over.items():
        if isinstance(v, dict) and isinstance(out.get(k), dict):
            out[k] = deep_merge(out[k], v)
        else:
            out[k] = copy.deepcopy(v)
    return out


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_json(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=2, sort_keys=True)


def prepare_arms(exp, assets, out):
    """Each arm's files: its remote configuration and ad market, and an
    assets folder of its own where it changes the ads configuration."""
    prepared = {}
    for arm in exp.arms:
        folder = out / "arms" / arm["name"]
        folder.mkdir(parents=True, exist_ok=True)
        remote = folder / "remote-config.json"
        market = folder / "ad-market.json"
        write_json(remote, deep_merge(read_json(assets / "remote-config.json"),
                                      arm["remote_config"]))
        write_json(market, deep_merge(read_json(assets / "ad-market.json"), arm["ad_market"]))
        arm_assets = assets
        if arm["ads_config"]:
            arm_assets = folder / "assets"
            shutil.rmtree(arm_assets, ignore_errors=True)
            shutil.copytree(assets, arm_assets)
            write_json(arm_assets / "AdsConfig.json",
                       deep_merge(read_json(assets / "AdsConfig.json"), arm["ads_config"]))
        prepared[arm["name"]] = {"name": arm["name"], "remote_config": str(remote),
                                 "ad_market": str(market), "assets": str(arm_assets)}
    return prepared


class Progress:
    """Players done of all, sessions a second and time left, redrawn in
    place on a terminal; silent elsewhere."""

    def __init__(self, total, already):
        self.total, self.already, self.done, self.sessions = total, already, already, 0
        self.start = time.monotonic()
        self.live = sys.stderr.isatty()
        self.show()

    def add(self, sessions):
        self.done += 1
        self.sessions += sessions
        self.show()

    def show(self):
        if not self.live:
            return
        spent = max(1e-6, time.monotonic() - self.start)
        width = 30
        filled = int(width * self.done / max(1, self.total))
        played = self.done - self.already
        left = f", about {spent / played * (self.total - self.done):.0f} s left" if played else ""
        sys.stderr.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {self.done}/{self.total} "
                         f"players, {self.sessions / spent:.1f} sessions/s{left}   ")
        sys.stderr.flush()

    def close(self):
        if self.live:
            sys.stderr.write("\r" + " " * 100 + "\r")
            sys.stderr.flush()


def die_with_parent():
    """A local worker ends when the fleet does, however the fleet ended
    (Linux's parent-death signal), instead of waiting on a pool that is gone."""
    try:
        import ctypes
        ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def run_local(jobs, workers, on_rows):
    """Plays the jobs on a local process pool; a pool that loses a worker
    is made anew and the players it still owed are played again."""
    pending = {j["player"]["index"]: j for j in jobs}
    tries = {i: 0 for i in pending}
    while pending:
        broken = False
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers,
                                                    initializer=die_with_parent) as pool:
            futures = {pool.submit(players.run_player, j): i for i, j in pending.items()}
            for future in concurrent.futures.as_completed(futures):
                index = futures[future]
                try:
                    rows = future.result()
                except concurrent.futures.process.BrokenProcessPool:
                    broken = True
                    continue
                except players.CityrunRefused:
                    local_pool.stop(pool)
                    raise
                on_rows(index, rows)
                del pending[index]
        if broken:
            for i in pending:
                tries[i] += 1
                if tries[i] > RETRIES:
                    raise RuntimeError(f"player {i} lost its worker {tries[i]} times")


def run_dask(jobs, scheduler, local_workers, on_rows):
    from dask.distributed import Client, LocalCluster, as_completed

    cluster = None
    if scheduler:
        client = Client(scheduler)
    else:
        # The workers' own warnings stay quiet: what fails reaches the fleet,
        # which says it once.
        cluster = LocalCluster(n_workers=local_workers, threads_per_worker=1, processes=True,
                               dashboard_address=None, silence_logs=logging.ERROR)
        client = Client(cluster)
    try:
        shipping.prepare(client, jobs)
        futures = {client.submit(players.run_player, j, key=f"player-{j['player']['index']}",
                                 pure=False, retries=RETRIES): j["player"]["index"]
                   for j in jobs}
        try:
            for future in as_completed(futures):
                on_rows(futures[future], future.result())
        except players.CityrunRefused:
            client.cancel(list(futures))
            raise
    finally:
        client.close()
        if cluster:
            cluster.close()


def command_run(args):
    assets = pathlib.Path(args.assets).resolve()
    exp = experiments.load(args.experiment, assets / "devices")
    needs.require(["matplotlib"] + (["distributed"] if args.scheduler or args.local_cluster
                                    else []))
    cityrun = shutil.which(args.cityrun) or args.cityrun
    if not os.access(cityrun, os.X_OK):
        print(f"fleet.py: --cityrun {args.cityrun}: not an executable program", file=sys.stderr)
        return 2
    out = pathlib.Path(args.out or pathlib.Path("results") / pathlib.Path(args.experiment).stem)
    out = paths.results_folder(out.resolve())
    digest = hashlib.sha256(pathlib.Path(args.experiment).read_bytes()).hexdigest()
    paths.check_store(out / "sessions.sqlite")
    try:
        db = results.open_db(out / "sessions.sqlite", digest)
    except ValueError as e:
        print(f"fleet.py: {e}", file=sys.stderr)
        return 2
    except sqlite3.Error as e:
        print(f"fleet.py: {out / 'sessions.sqlite'}: {e}", file=sys.stderr)
        return 2
    arms = prepare_arms(exp, assets, out)
    features = players.cityrun_features(cityrun)
    done = results.done_players(db)
    jobs = []
    for index in range(exp.population["players"]):
        if index in done:
            continue
        p = exp.player(index)
        jobs.append({"player": p, "arm": arms[p["arm"]], "seed": exp.seed, "cityrun": cityrun,
                     "features": features, "assets": str(assets),
                     "devices": str(assets / "devices"), "scratch": str(out / "scratch")})
    progress = Progress(exp.population["players"], len(done))
    started = time.monotonic()

    def on_rows(index, rows):
        results.write_player(db, index, rows)
        progress.add(len(rows))

    try:
        if args.scheduler or args.local_cluster:
            run_dask(jobs, args.scheduler, args.local_cluster, on_rows)
        else:
            run_local(jobs, args.workers or os.cpu_count(), on_rows)
    except RuntimeError as e:
        progress.close()
        print(f"fleet.py: {e}", file=sys.stderr)
        return 1
    except (players.CityrunRefused, shipping.ClusterError) as e:
        progress.close()
        print(f"fleet.py: {e}", file=sys.stderr)
        return 2
    progress.close()
    shutil.rmtree(out / "scratch", ignore_errors=True)
    rows = results.all_rows(db)
    db.close()
    results.write_csv(rows, out / "sessions.csv")
    arms_summary = results.summarise(rows, [a["name"] for a in exp.arms])
    results.plot(arms_summary, str(out / "summary"))
    (out / "summary.md").write_text(
        results.markdown(arms_summary, exp, time.monotonic() - started))
    print(f"fleet.py: {len(rows)} sessions of {exp.population['players']} players; "
          f"summary in {out / 'summary.md'}")
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run", help="play the experiment and write its results")
    check = sub.add_parser("check", help="read the experiment file and say what is wrong")
    for p in (run, check):
        p.add_argument("experiment")
        p.add_argument("--assets", default=os.environ.get("CITYRUN_ASSETS") or str(ROOT / "assets"),
                       help="the assets folder (devices/ within it)")
    run.add_argument("--out", help="the results folder (results/NAME)")
    run.add_argument("--workers", type=int, help="local worker processes (all cores)")
    run.add_argument("--scheduler", help="a Dask scheduler's address (tcp://host:8786)")
    run.add_argument("--local-cluster", type=int, metavar="N",
                     help="start a Dask cluster of N worker processes on this machine")
    run.add_argument("--cityrun", default=str(ROOT / "build" / "release" / "cityrun"),
                     help="the cityrun program (build/release/cityrun)")
    args = parser.parse_args(argv)
    if getattr(args, "workers", None) is not None and args.workers < 1:
        parser.error("--workers must be 1 or more")
    try:
        if args.command == "check":
            exp = experiments.load(args.experiment,
                                   pathlib.Path(args.assets).resolve() / "devices")
            print(f"{args.experiment}: {exp.population['players']} players in "
                  f"{len(exp.arms)} arms")
            return 0
        return command_run(args)
    except experiments.ExperimentError as e:
        print(f"fleet.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
