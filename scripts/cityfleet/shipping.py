"""The fleet's code brought to a Dask cluster, and each worker asked, before
any player is sent, whether it has what a player needs.

A worker that is a process of its own (`dask worker`, here or on another
machine) has none of the fleet's code: the package goes to it as a zip
(Client.upload_file, which also reaches workers that join later), named by
the hash of its files, so a long-lived worker never plays with the code of
an earlier fleet. cityrun, the assets and the results folder are not
shipped: every worker must reach them at the fleet's own paths.
"""
import hashlib
import importlib
import os
import pathlib
import platform
import sys
import tempfile
import zipfile

PACKAGE = pathlib.Path(__file__).resolve().parent


class ClusterError(Exception):
    """A worker that cannot play; the message names the worker and what it lacks."""


def package_zip(folder):
    """The package's modules in a zip named by their hash, in `folder`."""
    files = sorted(PACKAGE.glob("*.py"))
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.name.encode() + b"\0" + f.read_bytes() + b"\0")
    path = pathlib.Path(folder) / f"{PACKAGE.name}-{digest.hexdigest()[:16]}.zip"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for f in files:
            z.write(f, f"{PACKAGE.name}/{f.name}")
    return path


def probe(zip_name, programs, folders, writable):
    """Run on a worker: what it lacks, one line each (none: it can play)."""
    lacks = []
    try:
        package = importlib.import_module(PACKAGE.name)
        importlib.import_module(f"{PACKAGE.name}.player")
        if zip_name not in (package.__file__ or ""):
            lacks.append(f"imports {PACKAGE.name} from {package.__file__}, not the fleet's "
                         f"{zip_name}")
    except Exception as e:  # noqa: BLE001 - any failure to import is what it lacks
        old = sys.version_info < (3, 11)
        lacks.append(f"cannot import the fleet's code ({type(e).__name__}: {e})" +
                     (f"; it runs Python {platform.python_version()}, and the fleet needs 3.11 "
                      "or later" if old else ""))
    for path in programs:
        if not os.access(path, os.X_OK):
            lacks.append(f"{path}: no program to run there")
    for path in folders:
        if not os.path.isdir(path):
            lacks.append(f"{path}: no such folder there")
    for path in writable:
        if not os.access(path, os.W_OK | os.X_OK):
            lacks.append(f"{path}: cannot be written there")
    return lacks


def prepare(client, jobs):
    """Ships the package to the client's workers and checks each one that
    has joined against what the jobs need; raises ClusterError naming every
    worker that cannot play. Workers that join later get the package too."""
    if not jobs:
        return 0
    programs = sorted({j["cityrun"] for j in jobs})
    folders = sorted({j["assets"] for j in jobs} | {j["arm"]["assets"] for j in jobs} |
                     {j["devices"] for j in jobs})
    writable = sorted({os.path.dirname(j["scratch"]) for j in jobs})
    with tempfile.TemporaryDirectory(prefix="cityfleet-") as folder:
        zip_path = package_zip(folder)
        try:
            client.upload_file(str(zip_path))
        except Exception as e:  # noqa: BLE001 - the worker's own error, passed on in words
            raise ClusterError(f"the fleet's code could not be sent to the workers: "
                               f"{type(e).__name__}: {e}")
    answers = client.run(probe, zip_path.name, programs, folders, writable, on_error="return")
    if not answers:
        print("fleet.py: no worker has joined the scheduler yet; the players wait for one "
              "(a worker that joins gets the fleet's code, but is not checked)", file=sys.stderr)
    problems = []
    for worker, lacks in sorted(answers.items()):
        if isinstance(lacks, BaseException):
            lacks = [f"cannot check it ({type(lacks).__name__}: {lacks})"]
        problems += [f"worker {worker}: {line}" for line in lacks]
    if problems:
        raise ClusterError("workers that cannot play a player:\n  " + "\n  ".join(problems))
    return len(answers)
