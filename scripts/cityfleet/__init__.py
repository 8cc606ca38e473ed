"""A fleet of simulated players for cityrun: experiments that compare
remote configurations offline (see scripts/fleet.py)."""
