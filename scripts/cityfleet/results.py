"""The experiment's results: one row a session in SQLite and CSV.

Rows are keyed by (arm, player, session) and a player's rows under an arm go
in with one transaction that also marks that player-arm done, so none is
ever written twice and an interrupted experiment knows what it still owes. A
player-arm whose session failed twice is kept in failed_players instead,
with cityrun's message, and is played again by a resumed experiment.
The build table holds, per arm, the cityrun version and assets hash its runs
report: a resume with another build is refused, never mixed in.
"""
import csv
import sqlite3

from .player import session_columns

BASE_COLUMNS = [
    ("arm", "TEXT"), ("player", "INTEGER"), ("day", "INTEGER"), ("session", "INTEGER"),
    ("device", "TEXT"), ("network", "TEXT"), ("style", "TEXT"), ("planned_seconds", "REAL"),
    ("sim_seconds", "REAL"),
    ("impressions", "INTEGER"), ("fills", "INTEGER"), ("no_fills", "INTEGER"),
    ("revenue", "REAL"), ("lifetime_revenue", "REAL"), ("rewarded_offered", "INTEGER"),
    ("rewarded_completed", "INTEGER"), ("ads_per_minute", "REAL"),
    ("first_ad_seconds", "REAL"), ("ltv_threshold_events", "INTEGER"),
    ("left_after_ad", "INTEGER"), ("errors", "INTEGER"),
    ("failed_lines", "INTEGER"), ("unused_lines", "INTEGER"), ("exit_code", "INTEGER"),
]
COLUMNS = BASE_COLUMNS + [(c, "REAL" if c.endswith("revenue") else "INTEGER")
                          for c in session_columns()]
NAMES = [c for c, _ in COLUMNS]


def open_db(path, experiment_digest, builds):
    """The results database at `path`, made if new. `builds` is each arm's
    {"version", "assets"}; a database of another experiment or another
    build raises ValueError saying which."""
    db = sqlite3.connect(path)
    columns = {c[1] for c in db.execute("PRAGMA table_info(players_done)")}
    if columns and "arm" not in columns:
        db.close()
        raise ValueError(f"{path} holds results of an older fleet (a player played under one "
                         "arm only); give another --out")
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE IF NOT EXISTS experiment (digest TEXT NOT NULL)")
    db.execute("CREATE TABLE IF NOT EXISTS build (arm TEXT PRIMARY KEY, version TEXT NOT NULL,"
               " assets TEXT NOT NULL)")
    db.execute(f"CREATE TABLE IF NOT EXISTS sessions ({', '.join(f'{c} {t}' for c, t in COLUMNS)},"
               " PRIMARY KEY (arm, player, session)) WITHOUT ROWID")
    db.execute("CREATE TABLE IF NOT EXISTS players_done (arm TEXT, player INTEGER,"
               " PRIMARY KEY (arm, player))")
    db.execute("CREATE TABLE IF NOT EXISTS failed_players (arm TEXT, player INTEGER,"
               " attempts INTEGER, exit_code INTEGER, message TEXT, PRIMARY KEY (arm, player))")
    row = db.execute("SELECT digest FROM experiment").fetchone()
    stored = {a: {"version": v, "assets": h}
              for a, v, h in db.execute("SELECT arm, version, assets FROM build")}
    if row is not None and row[0] != experiment_digest:
        db.close()
        raise ValueError(f"{path} holds another experiment's results (the experiment file "
                         "changed); give another --out")
    for arm, build in sorted(builds.items()):
        old = stored.get(arm)
        if old is not None and old != build:
            db.close()
            raise ValueError(f"{path} holds rows of arm {arm} played by cityrun "
                             f"{old['version']} with assets {old['assets'][:12]}; this run "
                             f"would play cityrun {build['version']} with assets "
                             f"{build['assets'][:12]}: builds are not mixed, give another --out")
    with db:
        if row is None:
            db.execute("INSERT INTO experiment VALUES (?)", (experiment_digest,))
        for arm, build in builds.items():
            db.execute("INSERT OR IGNORE INTO build VALUES (?, ?, ?)",
                       (arm, build["version"], build["assets"]))
    return db


def done_players(db):
    return {(a, p) for a, p in db.execute("SELECT arm, player FROM players_done")}


def write_player(db, arm, index, rows):
    with db:
        if db.execute("SELECT 1 FROM players_done WHERE arm = ? AND player = ?",
                      (arm, index)).fetchone():
            return False
        db.executemany(f"INSERT INTO sessions ({', '.join(NAMES)}) VALUES "
                       f"({', '.join('?' for _ in NAMES)})",
                       [tuple(r.get(c) for c in NAMES) for r in rows])
        db.execute("INSERT INTO players_done VALUES (?, ?)", (arm, index))
        db.execute("DELETE FROM failed_players WHERE arm = ? AND player = ?", (arm, index))
    return True


def write_failed(db, arm, index, failure):
    with db:
        db.execute("INSERT OR REPLACE INTO failed_players VALUES (?, ?, ?, ?, ?)",
                   (arm, index, failure["attempts"], failure["exit_code"], failure["message"]))


def failed_players(db):
    cur = db.execute("SELECT arm, player, attempts, exit_code, message FROM failed_players"
                     " ORDER BY arm, player")
    return [dict(zip(("arm", "player", "attempts", "exit_code", "message"), r)) for r in cur]


def all_rows(db):
    cur = db.execute(f"SELECT {', '.join(NAMES)} FROM sessions ORDER BY arm, player, session")
    return [dict(zip(NAMES, r)) for r in cur]


def write_csv(rows, path):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=NAMES)
        w.writeheader()
        w.writerows(rows)


