"""A fleet of simulated players for cityrun: experiments that compare
remote configurations offline (see scripts/fleet.py)."""
import sys as _sys

# A Dask worker given a new copy of the package reloads the package alone;
# its modules of the copy before are dropped here, so they are imported anew
# from the new copy and a player never runs old code beside new.
for _name in [n for n in _sys.modules if n.startswith(__name__ + ".")]:
    del _sys.modules[_name]
