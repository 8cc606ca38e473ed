"""The Python packages a fleet needs, asked for before anything is played.

They are Debian's (scripts/play.sh installs them with the build's own), and
Debian installs them for its own Python: a python3 found first on the PATH
(pyenv, a virtual environment) does not see them. There the fleet starts
again on Debian's Python, when that one has them; otherwise it says which
packages to install and how.
"""
import importlib
import os
import subprocess
import sys

from .experiment import ExperimentError

# The module and the Debian package that brings it, and what the fleet uses it for.
PACKAGES = {"matplotlib": ("python3-matplotlib", "the summary's plots"),
            "distributed": ("python3-distributed", "--scheduler and --local-cluster")}
DEBIAN_PYTHON = "/usr/bin/python3"
# Set in the environment of the fleet started again, so it is started again once at most.
AGAIN = "CITYFLEET_ON_DEBIAN_PYTHON"


class MissingPackages(ExperimentError):
    """Packages the fleet needs and cannot import; the message says how to install them."""


def importable(module):
    try:
        importlib.import_module(module)
        return True
    except ImportError:
        return False


def require(modules, argv=None):
    """Returns when every module imports; else starts the fleet again on
    Debian's Python if that one has them all, or raises MissingPackages."""
    missing = [m for m in modules if not importable(m)]
    if not missing:
        return
    argv = sys.argv if argv is None else argv
    here = os.path.realpath(sys.executable)
    if (here != os.path.realpath(DEBIAN_PYTHON) and not os.environ.get(AGAIN)
            and os.access(DEBIAN_PYTHON, os.X_OK)):
        probe = "import importlib, sys\nfor m in sys.argv[1:]: importlib.import_module(m)"
        try:
            ok = subprocess.run([DEBIAN_PYTHON, "-c", probe] + list(modules),
                                capture_output=True, timeout=120).returncode == 0
        except (OSError, subprocess.TimeoutExpired):
            ok = False
        if ok:
            sys.stdout.flush()
            sys.stderr.flush()
            os.environ[AGAIN] = "1"
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + list(argv))
    packages = [PACKAGES[m][0] for m in missing]
    uses = "; ".join(f"{PACKAGES[m][0]} for {PACKAGES[m][1]}" for m in missing)
    raise MissingPackages(
        f"the fleet needs {' and '.join(packages)}, which {sys.executable} cannot import "
        f"({uses}). Install them (as root) with\n"
        f"  apt-get install {' '.join(packages)}\n"
        f"or run bash scripts/play.sh, which installs them; Debian's packages are for "
        f"{DEBIAN_PYTHON}.")
