"""The fleet's own files, checked before anything runs: the results folder
and the database in it. A path that cannot serve is refused with a message
naming it (exit 2), never a traceback, and nothing there is changed: above
all, no table of ours goes into a database that is someone else's.
"""
import os
import pathlib
import sqlite3

from .experiment import ExperimentError

SQLITE_HEADER = b"SQLite format 3\x00"
# The table that marks a database as the fleet's: it names the experiment
# whose results the rest hold.
MARK = "experiment"
# What the fleet writes in the results folder, by kind.
FILES = ("sessions.sqlite", "sessions.csv", "summary.md")
FOLDERS = ("arms", "scratch")


class PathError(ExperimentError):
    """A results folder or database the fleet cannot use; the message names it."""


def results_folder(out):
    """Makes the results folder (and its parents) or says why it cannot."""
    out = pathlib.Path(out)
    for above in [out] + list(out.parents):
        if above.exists() or above.is_symlink():
            if not above.is_dir():
                what = "is" if above == out else "is under"
                raise PathError(f"--out {out}: {what} {above}, which is not a folder")
            break
    try:
        out.mkdir(parents=True, exist_ok=True)
    except OSError as e:
        raise PathError(f"--out {out}: cannot make the folder: {e.strerror}")
    if not os.access(out, os.W_OK | os.X_OK):
        raise PathError(f"--out {out}: the folder cannot be written")
    for name in FILES:
        p = out / name
        if p.exists() and not p.is_file():
            raise PathError(f"{p}: is in the place of a file the fleet writes, and not a file")
    for name in FOLDERS:
        p = out / name
        if p.exists() and not p.is_dir():
            raise PathError(f"{p}: is in the place of a folder the fleet writes, and not a folder")
    return out


def check_store(path):
    """Refuses a sessions.sqlite that is not a SQLite database, cannot be
    read whole, or holds tables that are not the fleet's. A missing one is
    fine: the fleet makes it."""
    path = pathlib.Path(path)
    if not path.exists():
        return
    try:
        with open(path, "rb") as f:
            header = f.read(len(SQLITE_HEADER))
    except OSError as e:
        raise PathError(f"{path}: cannot be read: {e.strerror}")
    # An empty file is what SQLite itself makes before the first table.
    if header and header != SQLITE_HEADER:
        raise PathError(f"{path}: not a SQLite database; give another --out or move it away")
    try:
        db = sqlite3.connect(f"{path.resolve().as_uri()}?mode=ro", uri=True)
        try:
            tables = {r[0] for r in
                      db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
            found = db.execute("PRAGMA quick_check(4)").fetchone()[0]
        finally:
            db.close()
    except sqlite3.Error as e:
        raise PathError(f"{path}: the database cannot be read ({e}); give another --out")
    if found != "ok":
        damage = [line for line in found.splitlines() if not line.startswith("***")]
        raise PathError(f"{path}: the database is damaged ({(damage or ['?'])[0]}); "
                        "give another --out")
    if tables and MARK not in tables:
        raise PathError(f"{path}: a database that is not a fleet's (its tables: "
                        f"{', '.join(sorted(tables))}); give another --out")
