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
# Every shipped scenario played at its length, with all its scripted answers
# used; then the short forms of the stress tools: two simulated hours of
# random play on the optimised program, and a minute of fuzzing per document
# reader.
# CITYRUN_QUICK=1 leaves them out.
if [ "${CITYRUN_QUICK:-0}" != 1 ]; then
  python3 "$root/scripts/shipped.py"
  python3 "$root/scripts/soak.py" --hours 2 --seed "${CITYRUN_SOAK_SEED:-1}"
  bash "$root/scripts/fuzz.sh" --seconds "${CITYRUN_FUZZ_SECONDS:-60}"
fi
