#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test; extra arguments
# go to ctest (e.g. -R Runner), run from where you stand.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
(
  cd "$root"
  cmake --preset debug >/dev/null
  cmake --build --preset debug
)
ctest --test-dir "$root/build/debug" --output-on-failure --no-tests=error -j "${CITYRUN_TEST_JOBS:-8}" "$@"
# The benchmarks are built (not run) so they cannot rot unnoticed.
(
  cd "$root"
  cmake --preset release >/dev/null
  cmake --build --preset release
)
