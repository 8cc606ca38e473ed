#!/usr/bin/env python3
"""A fleet of simulated players: compare remote configurations offline.

    python3 scripts/fleet.py run EXPERIMENT.toml [--out DIR] [--workers N]
                             [--scheduler ADDRESS | --local-cluster N]
                             [--cityrun PATH] [--assets DIR]
    python3 scripts/fleet.py sweep EXPERIMENT.toml [run options]
    python3 scripts/fleet.py check EXPERIMENT.toml

Each arm of the experiment changes the remote configuration, the ads
configuration or the ad market; each simulated player plays its days of
sessions under one arm (design "split") or under every arm (design
"paired"), each session one run of cityrun on the player's own data folder,
and answers ads as the [response] section assumes. The results go to DIR
(results/NAME by default): sessions.sqlite and sessions.csv (a row a
session), summary.md (retention, engagement and revenue per arm with 95%
intervals, each arm against the first) and summary-*.png. `sweep` plays the
experiment once for each value of its [sweep] section and says where the
winner on revenue per player changes (sweep.md, sweep.png).

By default the players run on this machine's cores. --scheduler sends each
player to a Dask cluster as a task (every worker must reach cityrun, the
assets and DIR at the same paths: a shared folder or the same install on each);
--local-cluster N starts a Dask cluster of N worker processes here. A player
whose worker is lost is played again; an interrupted experiment, run again,
plays only the players it has no rows of, with the same build of cityrun
and assets. Exit codes: 0 done; 2 a bad experiment file, option, override,
results folder or database, a missing package, a worker that cannot play,
results of another experiment or build in DIR, or a session cityrun refused
(it would refuse every player); 3 players whose session failed twice
(recorded, left out of the figures, the summary written); 1 players whose
worker was lost too often; 130 and 143 stopped by SIGINT or SIGTERM after the
players under way were written.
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
from cityfleet import summary as summaries  # noqa: E402
from cityfleet import sweep as sweeps  # noqa: E402


def default_cityrun():
    """The program that goes with this script: build/release/cityrun of the source tree, or
    bin/cityrun of the prefix it was installed to (PREFIX/share/cityrun/scripts/fleet.py)."""
    built = ROOT / "build" / "release" / "cityrun"
    installed = ROOT.parent.parent / "bin" / "cityrun"
    if not built.exists() and installed.exists():
        return str(installed)
    return str(built)


RETRIES = 3
EXIT_PLAYERS_FAILED = 3


class Stop:
    """A SIGINT or SIGTERM: no new player starts, the ones under way finish
    and are written; a second signal ends the fleet at once."""

    def __init__(self):
        self.signal = 0
        self.on_stop = []

    def __call__(self, signum, frame):
        if self.signal:
            os._exit(128 + self.signal)
        self.signal = signum
        for hook in self.on_stop:
            hook()

    def install(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            signal.signal(sig, self)


STOP = Stop()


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
    """Player-arms done of all, sessions a second and time left, redrawn in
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
                         f"player-arms, {self.sessions / spent:.1f} sessions/s{left}   ")
        sys.stderr.flush()

    def close(self):
        if self.live:
            sys.stderr.write("\r" + " " * 100 + "\r")
            sys.stderr.flush()


def die_with_parent():
    """A local worker ends when the fleet does, however the fleet ended
    (Linux's parent-death signal), instead of waiting on a pool that is gone;
    a Ctrl-C at the terminal is the fleet's to answer, not the worker's."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        import ctypes
        ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def run_local(jobs, workers, on_rows):
    """Plays the jobs on a local process pool; a pool that loses a worker
    is made anew and the players it still owed are played again."""
    pending = {j["key"]: j for j in jobs}
    tries = {i: 0 for i in pending}
    while pending and not STOP.signal:
        broken = False
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers,
                                                    initializer=die_with_parent) as pool:
            # No more players are handed to the pool than it has workers: a
            # player queued inside the pool can no longer be held back, so a
            # signal would let it play.
            queue = list(pending.items())
            futures = {}
            waiting = set()
            lost = set()

            def hand_out():
                while queue and len(waiting) < workers and not STOP.signal:
                    i, j = queue.pop(0)
                    future = pool.submit(players.run_player, j)
                    futures[future] = i
                    waiting.add(future)

            hand_out()
            while waiting:
                done, waiting = concurrent.futures.wait(
                    waiting, timeout=0.2, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    index = futures[future]
                    try:
                        rows = future.result()
                    except concurrent.futures.process.BrokenProcessPool:
                        broken = True
                        lost.add(index)
                        continue
                    except players.CityrunRefused:
                        local_pool.stop(pool)
                        raise
                    on_rows(index, rows)
                    del pending[index]
                if not broken:
                    hand_out()
        if broken:
            # Only the players the broken pool held count a try: the ones it
            # was never handed lost nothing.
            for i in lost:
                tries[i] += 1
                if tries[i] > RETRIES:
                    raise RuntimeError(f"player {i} lost its worker {tries[i]} times")


def run_dask(jobs, scheduler, local_workers, on_rows):
    from dask.distributed import Client, LocalCluster, as_completed
    from distributed import KilledWorker

    cluster = None
    if scheduler:
        client = Client(scheduler)
    else:
        # The workers' own warnings stay quiet: what fails reaches the fleet,
        # which says it once.
        # The worker processes are started with SIGINT ignored (they keep that
        # through their start): a Ctrl-C at the terminal reaches the whole
        # group and is the fleet's to answer, as it is for the local pool's
        # sessions, so the players under way finish.
        answer = signal.signal(signal.SIGINT, signal.SIG_IGN)
        try:
            cluster = LocalCluster(n_workers=local_workers, threads_per_worker=1,
                                   processes=True, dashboard_address=None,
                                   silence_logs=logging.ERROR)
        finally:
            signal.signal(signal.SIGINT, answer)
        client = Client(cluster)
    try:
        shipping.prepare(client, jobs)
        futures = {client.submit(players.run_player, j, key=f"player-{j['key']}",
                                 pure=False, retries=RETRIES): j["key"]
                   for j in jobs}

        def cancel_waiting():
            # The players a worker has begun finish; the rest never start.
            begun = {k for keys in client.processing().values() for k in keys}
            client.cancel([f for f in futures if f.key not in begun and not f.done()])

        STOP.on_stop.append(cancel_waiting)
        try:
            for future in as_completed(futures):
                if future.cancelled():
                    continue
                try:
                    result = future.result()
                except KilledWorker:
                    raise RuntimeError(f"player {futures[future]} lost its worker "
                                       f"{RETRIES + 1} times")
                on_rows(futures[future], result)
        except players.CityrunRefused:
            client.cancel(list(futures))
            raise
        finally:
            STOP.on_stop.remove(cancel_waiting)
    finally:
        client.close()
        if cluster:
            cluster.close()


def require_packages(args):
    needs.require(["matplotlib"] + (["distributed"] if args.scheduler or args.local_cluster
                                    else []))


def resolve_cityrun(args):
    cityrun = shutil.which(args.cityrun) or args.cityrun
    if not os.access(cityrun, os.X_OK):
        print(f"fleet.py: --cityrun {args.cityrun}: not an executable program", file=sys.stderr)
        return None
    return cityrun


def play(exp, args, assets, cityrun, out, digest):
    """Plays what the results in `out` still owe of the experiment and
    writes them up. Returns (exit code, summary or None)."""
    out = paths.results_folder(out)
    paths.check_store(out / "sessions.sqlite")
    arms = prepare_arms(exp, assets, out)
    builds = {}
    for name, arm in arms.items():
        try:
            builds[name] = players.probe_build(cityrun, arm["assets"], str(out / "scratch"))
        except players.SessionFailed as e:
            print(f"fleet.py: {e.message}", file=sys.stderr)
            return 2, None
        except players.CityrunRefused as e:
            print(f"fleet.py: arm {name}: {e}", file=sys.stderr)
            return 2, None
    try:
        db = results.open_db(out / "sessions.sqlite", digest, builds)
    except ValueError as e:
        print(f"fleet.py: {e}", file=sys.stderr)
        return 2, None
    except sqlite3.Error as e:
        print(f"fleet.py: {out / 'sessions.sqlite'}: {e}", file=sys.stderr)
        return 2, None
    features = players.cityrun_features(cityrun)
    done = results.done_players(db)
    all_jobs = exp.jobs()
    jobs = []
    for arm, p in all_jobs:
        if (arm, p["index"]) in done:
            continue
        jobs.append({"key": f"{arm}-{p['index']}", "player": p, "arm": arms[arm],
                     "seed": exp.seed, "response": exp.response, "build": builds[arm],
                     "cityrun": cityrun, "features": features, "assets": str(assets),
                     "devices": str(assets / "devices"), "scratch": str(out / "scratch"),
                     "session_limit": args.session_limit})
    progress = Progress(len(all_jobs), len(done))
    started = time.monotonic()
    by_key = {j["key"]: j for j in jobs}

    def on_rows(key, result):
        job = by_key[key]
        arm, index = job["arm"]["name"], job["player"]["index"]
        if result["failed"]:
            results.write_failed(db, arm, index, result["failed"])
        else:
            results.write_player(db, arm, index, result["rows"])
        progress.add(len(result["rows"]))

    try:
        if args.scheduler or args.local_cluster:
            run_dask(jobs, args.scheduler, args.local_cluster, on_rows)
        else:
            run_local(jobs, args.workers or os.cpu_count(), on_rows)
    except RuntimeError as e:
        progress.close()
        print(f"fleet.py: {e}", file=sys.stderr)
        return 1, None
    except (players.CityrunRefused, shipping.ClusterError) as e:
        progress.close()
        print(f"fleet.py: {e}", file=sys.stderr)
        return 2, None
    progress.close()
    if STOP.signal:
        written = len(results.done_players(db))
        db.close()
        print(f"fleet.py: stopped by {signal.Signals(STOP.signal).name} after the players under "
              f"way; {written} of {len(all_jobs)} player-arms written, run again to play the "
              "rest", file=sys.stderr)
        return 128 + STOP.signal, None
    shutil.rmtree(out / "scratch", ignore_errors=True)
    rows = results.all_rows(db)
    failed = results.failed_players(db)
    db.close()
    results.write_csv(rows, out / "sessions.csv")
    made = summaries.summarise(rows, exp, failed)
    try:
        summaries.plot(made, str(out / "summary"))
    except ImportError as e:
        print(f"fleet.py: no plots ({e.name} is missing: apt-get install python3-matplotlib)",
              file=sys.stderr)
    (out / "summary.md").write_text(summaries.markdown(made, exp, time.monotonic() - started))
    print(f"fleet.py: {len(rows)} sessions of {len(all_jobs)} player-arms; "
          f"summary in {out / 'summary.md'}")
    if failed:
        print(f"fleet.py: {len(failed)} player-arms failed (the failed_players table of "
              f"{out / 'sessions.sqlite'}), first: {failed[0]['message']}", file=sys.stderr)
        return EXIT_PLAYERS_FAILED, made
    return 0, made


def command_run(args):
    assets = pathlib.Path(args.assets).resolve()
    exp = experiments.load(args.experiment, assets / "devices")
    require_packages(args)
    cityrun = resolve_cityrun(args)
    if not cityrun:
        return 2
    out = pathlib.Path(args.out or pathlib.Path("results") / pathlib.Path(args.experiment).stem)
    digest = hashlib.sha256(pathlib.Path(args.experiment).read_bytes()).hexdigest()
    STOP.install()
    return play(exp, args, assets, cityrun, out.resolve(), digest)[0]


def command_sweep(args):
    assets = pathlib.Path(args.assets).resolve()
    exp = experiments.load(args.experiment, assets / "devices")
    if not exp.sweep:
        print(f"fleet.py: {args.experiment}: sweep: no [sweep] section (parameter and values)",
              file=sys.stderr)
        return 2
    if len(exp.arms) < 2:
        print(f"fleet.py: {args.experiment}: a sweep compares arms: give at least two",
              file=sys.stderr)
        return 2
    require_packages(args)
    cityrun = resolve_cityrun(args)
    if not cityrun:
        return 2
    out = pathlib.Path(args.out or pathlib.Path("results") /
                       (pathlib.Path(args.experiment).stem + "-sweep")).resolve()
    digest = hashlib.sha256(pathlib.Path(args.experiment).read_bytes()).hexdigest()
    parameter = exp.sweep["parameter"]
    STOP.install()
    points = []
    worst = 0
    for value in exp.sweep["values"]:
        point = exp.with_response(parameter, value)
        code, made = play(point, args, assets, cityrun, out / f"{parameter}-{value:g}",
                          f"{digest} {parameter}={value!r}")
        if made is None:
            return code
        worst = max(worst, code)
        points.append((value, made))
    text = sweeps.markdown(exp, parameter, points)
    (out / "sweep.md").write_text(text)
    try:
        sweeps.plot(exp, parameter, points, str(out / "sweep.png"))
    except ImportError as e:
        print(f"fleet.py: no plot ({e.name} is missing: apt-get install python3-matplotlib)",
              file=sys.stderr)
    print(f"fleet.py: {sweeps.turning_point(exp, parameter, points)}; in {out / 'sweep.md'}")
    return worst


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run", help="play the experiment and write its results")
    sweep = sub.add_parser("sweep", help="play the experiment for each value of its [sweep]")
    check = sub.add_parser("check", help="read the experiment file and say what is wrong")
    for p in (run, sweep, check):
        p.add_argument("experiment")
        p.add_argument("--assets", default=os.environ.get("CITYRUN_ASSETS") or str(ROOT / "assets"),
                       help="the assets folder (devices/ within it)")
    for p in (run, sweep):
        p.add_argument("--out", help="the results folder (results/NAME, results/NAME-sweep)")
        p.add_argument("--workers", type=int, help="local worker processes (all cores)")
        p.add_argument("--scheduler", help="a Dask scheduler's address (tcp://host:8786)")
        p.add_argument("--local-cluster", type=int, metavar="N",
                       help="start a Dask cluster of N worker processes on this machine")
        p.add_argument("--cityrun", default=default_cityrun(),
                       help="the cityrun program (default: %(default)s)")
        p.add_argument("--session-limit", type=float, metavar="SECONDS",
                       help="wall seconds a session may take before it counts as failed "
                            "(default: 5 times its simulated seconds, at least 600)")
    args = parser.parse_args(argv)
    if getattr(args, "workers", None) is not None and args.workers < 1:
        parser.error("--workers must be 1 or more")
    limit = getattr(args, "session_limit", None)
    if limit is not None and not 0 < limit < float("inf"):
        parser.error("--session-limit must be a number of seconds above 0")
    try:
        if args.command == "check":
            exp = experiments.load(args.experiment,
                                   pathlib.Path(args.assets).resolve() / "devices")
            print(f"{args.experiment}: {exp.population['players']} players in "
                  f"{len(exp.arms)} arms, design {exp.design}, responses "
                  f"{'on' if exp.response['enabled'] else 'off'}")
            return 0
        if args.command == "sweep":
            return command_sweep(args)
        return command_run(args)
    except experiments.ExperimentError as e:
        print(f"fleet.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
