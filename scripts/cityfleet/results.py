"""The experiment's results: one row a session in SQLite and CSV, a summary
per arm with 95% confidence intervals, plots and a Markdown page.

Rows are keyed by (arm, player, session) and a player's rows go in with one
transaction that also marks the player done, so a player is never written
twice and an interrupted experiment knows whom it still owes.
"""
import csv
import math
import sqlite3
import statistics

from .player import FORMATS, session_columns

BASE_COLUMNS = [
    ("arm", "TEXT"), ("player", "INTEGER"), ("day", "INTEGER"), ("session", "INTEGER"),
    ("device", "TEXT"), ("network", "TEXT"), ("style", "TEXT"), ("sim_seconds", "REAL"),
    ("impressions", "INTEGER"), ("fills", "INTEGER"), ("no_fills", "INTEGER"),
    ("revenue", "REAL"), ("lifetime_revenue", "REAL"), ("rewarded_offered", "INTEGER"),
    ("rewarded_completed", "INTEGER"), ("ads_per_minute", "REAL"),
    ("first_ad_seconds", "REAL"), ("ltv_threshold_events", "INTEGER"), ("errors", "INTEGER"),
    ("failed_lines", "INTEGER"), ("unused_lines", "INTEGER"), ("exit_code", "INTEGER"),
]
COLUMNS = BASE_COLUMNS + [(c, "REAL" if c.endswith("revenue") else "INTEGER")
                          for c in session_columns()]
NAMES = [c for c, _ in COLUMNS]
Z95 = 1.959964


def open_db(path, experiment_digest):
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE IF NOT EXISTS experiment (digest TEXT NOT NULL)")
    db.execute(f"CREATE TABLE IF NOT EXISTS sessions ({', '.join(f'{c} {t}' for c, t in COLUMNS)},"
               " PRIMARY KEY (arm, player, session)) WITHOUT ROWID")
    db.execute("CREATE TABLE IF NOT EXISTS players_done (player INTEGER PRIMARY KEY)")
    row = db.execute("SELECT digest FROM experiment").fetchone()
    if row is None:
        db.execute("INSERT INTO experiment VALUES (?)", (experiment_digest,))
        db.commit()
    elif row[0] != experiment_digest:
        db.close()
        raise ValueError(f"{path} holds another experiment's results; give another --out")
    return db


def done_players(db):
    return {r[0] for r in db.execute("SELECT player FROM players_done")}


def write_player(db, index, rows):
    with db:
        if db.execute("SELECT 1 FROM players_done WHERE player = ?", (index,)).fetchone():
            return False
        db.executemany(f"INSERT INTO sessions ({', '.join(NAMES)}) VALUES "
                       f"({', '.join('?' for _ in NAMES)})",
                       [tuple(r.get(c) for c in NAMES) for r in rows])
        db.execute("INSERT INTO players_done VALUES (?)", (index,))
    return True


def all_rows(db):
    cur = db.execute(f"SELECT {', '.join(NAMES)} FROM sessions ORDER BY arm, player, session")
    return [dict(zip(NAMES, r)) for r in cur]


def write_csv(rows, path):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=NAMES)
        w.writeheader()
        w.writerows(rows)


def mean_ci(values):
    """The mean and the half-width of its 95% interval (normal approximation)."""
    if not values:
        return 0.0, 0.0
    m = statistics.fmean(values)
    if len(values) < 2:
        return m, float("nan")
    return m, Z95 * statistics.stdev(values) / math.sqrt(len(values))


def summarise(rows, arm_order):
    arms = []
    per_player = {}
    for r in rows:
        p = per_player.setdefault((r["arm"], r["player"]), {"revenue": 0.0, "days": set()})
        p["revenue"] += r["revenue"] or 0.0
        p["days"].add(r["day"])
    for name in arm_order:
        mine = [r for r in rows if r["arm"] == name]
        rpd = [p["revenue"] / len(p["days"]) for (a, _), p in sorted(per_player.items())
               if a == name]
        minutes = sum(r["sim_seconds"] for r in mine) / 60.0
        impressions = {f: sum(r[f"{f}_admob_impressions"] + r[f"{f}_max_impressions"]
                              for r in mine) for f in FORMATS}
        mean, half = mean_ci(rpd)
        arms.append({
            "arm": name, "players": len(rpd), "sessions": len(mine),
            "revenue_per_player_day": mean, "ci95": half, "values": rpd,
            "impressions": impressions,
            "ads_per_minute": sum(impressions.values()) / minutes if minutes else 0.0,
            "interstitials_per_minute": impressions["interstitial"] / minutes if minutes else 0.0,
            "error_share": (sum(1 for r in mine if r["errors"] or r["exit_code"]) / len(mine))
            if mine else 0.0,
        })
    first = arms[0] if arms else None
    for a in arms[1:]:
        d = a["revenue_per_player_day"] - first["revenue_per_player_day"]
        var = 0.0
        for x in (a, first):
            if len(x["values"]) > 1:
                var += statistics.variance(x["values"]) / len(x["values"])
        a["difference"] = (d, Z95 * math.sqrt(var))
    return arms


def plot(arms, path_prefix):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    names = [a["arm"] for a in arms]
    fig, ax = plt.subplots(figsize=(6, 4), dpi=100)
    ax.bar(names, [a["revenue_per_player_day"] for a in arms],
           yerr=[0 if math.isnan(a["ci95"]) else a["ci95"] for a in arms], capsize=6,
           color="#4c72b0")
    ax.set_ylabel("ad revenue per player-day (USD)")
    ax.set_title("Revenue per player-day, 95% interval")
    fig.tight_layout()
    fig.savefig(path_prefix + "-revenue.png")
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(8, 4), dpi=100)
    width = 0.8 / max(1, len(arms))
    for i, a in enumerate(arms):
        ax.bar([j + i * width for j in range(len(FORMATS))],
               [a["impressions"][f] for f in FORMATS], width, label=a["arm"])
    ax.set_xticks([j + width * (len(arms) - 1) / 2 for j in range(len(FORMATS))])
    ax.set_xticklabels(FORMATS, rotation=20)
    ax.set_ylabel("impressions")
    ax.set_title("Impressions per format")
    ax.legend()
    fig.tight_layout()
    fig.savefig(path_prefix + "-impressions.png")
    plt.close(fig)


def markdown(arms, experiment, wall_seconds):
    out = [f"# Experiment {experiment.path}", "",
           f"{sum(a['players'] for a in arms)} simulated players, "
           f"{experiment.population['days']} day(s) each, "
           f"{sum(a['sessions'] for a in arms)} sessions, seed {experiment.seed}; "
           f"{wall_seconds:.0f} s of wall time.", "",
           "| arm | players | sessions | revenue per player-day (USD) | ads a minute "
           "| interstitials a minute | sessions with an error | against the first arm |",
           "|---|---|---|---|---|---|---|---|"]
    for a in arms:
        diff = a.get("difference")
        against = "—" if diff is None else f"{diff[0]:+.5f} ± {diff[1]:.5f}"
        out.append(f"| {a['arm']} | {a['players']} | {a['sessions']} | "
                   f"{a['revenue_per_player_day']:.5f} ± {a['ci95']:.5f} | "
                   f"{a['ads_per_minute']:.2f} | {a['interstitials_per_minute']:.2f} | "
                   f"{a['error_share']:.0%} | {against} |")
    out += ["", "The ± figures are 95% confidence intervals (normal approximation over "
            "players). Where an arm's interval against the first arm includes 0, this "
            "experiment does not tell the two apart: give it more players or days.", "",
            "![Revenue per player-day](summary-revenue.png)",
            "![Impressions per format](summary-impressions.png)", ""]
    return "\n".join(out)
