#!/usr/bin/env bash
# Builds the optimised program and plays the default scenario, installing
# what the build and the fleet (scripts/fleet.py: plots, Dask) need; extra
# arguments go to cityrun (try --help). Paths among them (--report r.json,
# --data-dir d) are taken from where you stand, not from the project's folder.
# The build's own output goes to stderr, so cityrun's standard output (a
# report or events written to -) stays clean; CITYRUN_JOBS sets how many
# compilers run at once (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
{
  bash "$root/scripts/deps.sh" python3-matplotlib python3-distributed
  cd "$root"
  cmake --preset release >/dev/null
  cmake --build --preset release --target cityrun ${CITYRUN_JOBS:+-j "$CITYRUN_JOBS"}
} 1>&2
exec "$root/build/release/cityrun" "$@"
