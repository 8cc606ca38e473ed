#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test; extra arguments
# go to ctest (e.g. -R Runner, -L unit), run from where you stand, and then
# only ctest runs: a filter asks for those tests, not the whole suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${CITYRUN_TEST_JOBS:-$(nproc)}"
bash "$root/scripts/deps.sh"
# Fast checks, before anything is built: every include is of a library linked
# below, and every C++ file is in the project's one style (.clang-format).
python3 "$root/scripts/layers.py" >/dev/null
git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)
(
  cd "$root"
  cmake --preset debug >/dev/null
  cmake --build --preset debug
)
ctest --test-dir "$root/build/debug" --output-on-failure --no-tests=error -j "$jobs" "$@"
if (($#)); then
  exit 0
fi
# The benchmarks are built (not run) so they cannot rot unnoticed.
(
  cd "$root"
  cmake --preset release >/dev/null
  cmake --build --preset release
)
# The Python tools' tests, on the optimised program, with Debian's Python
# (whose packages they use) where another python3 comes first on the PATH.
bash "$root/scripts/deps.sh" python3-matplotlib python3-distributed
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
CITYRUN_BIN="$root/build/release/cityrun" "$py" -m unittest discover -s "$root/tests/scripts"
# The short forms of the stress tools, side by side: two simulated hours of
# random play on the optimised program, and a minute of fuzzing per document
# reader, several readers at once. CITYRUN_QUICK=1 leaves them out.
if [ "${CITYRUN_QUICK:-0}" != 1 ]; then
  # Every shipped scenario played at its length, with all its scripted
  # answers used.
  python3 "$root/scripts/shipped.py"
  soak_log="$root/build/soak.log"
  python3 "$root/scripts/soak.py" --hours 2 --seed "${CITYRUN_SOAK_SEED:-1}" >"$soak_log" 2>&1 &
  soak=$!
  fuzz_status=0
  bash "$root/scripts/fuzz.sh" --seconds "${CITYRUN_FUZZ_SECONDS:-60}" \
    --jobs "$(((jobs + 1) / 2))" || fuzz_status=$?
  soak_status=0
  wait "$soak" || soak_status=$?
  cat "$soak_log"
  if ((fuzz_status || soak_status)); then
    echo "test.sh: stress tools failed (fuzz $fuzz_status, soak $soak_status)" >&2
    exit 1
  fi
fi
