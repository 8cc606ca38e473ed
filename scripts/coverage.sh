#!/usr/bin/env bash
# Branch coverage of the program's library (app/) under the whole test suite,
# and of the Python tools (scripts/) under their tests: for a developer
# looking for promises with no test, not a gate (it fails only when it cannot
# build or measure). Extra arguments go to ctest (e.g. -R Runner, -L scenario).
#
#   bash scripts/coverage.sh            # reports in build/coverage/report/
#   CITYRUN_COVERAGE_PYTHON=0 bash scripts/coverage.sh   # app/ only
#
# Its own build folder (build/coverage: debug, no sanitizers, --coverage), so
# the debug and release builds are left as they are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${CITYRUN_TEST_JOBS:-$(nproc)}"
build="$root/build/coverage"
report="$build/report"
bash "$root/scripts/deps.sh" gcovr python3-coverage

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITYRUN_TESTS=ON \
  -DCITYRUN_SANITIZE=OFF -DCITYRUN_WERROR=ON \
  "-DCMAKE_CXX_FLAGS=--coverage -fprofile-update=atomic" \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$build" -j "$jobs"
# Counts of this run only.
find "$build" -name '*.gcda' -delete
rm -rf "$report"
mkdir -p "$report"

tests_status=0
ctest --test-dir "$build" --no-tests=error -j "$jobs" "$@" >"$report/ctest.log" 2>&1 ||
  tests_status=$?

# The Python tools' tests drive this build's cityrun, so the program's runs
# count for app/ too; Debian's Python, whose coverage module this is.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
python_status=0
if [ "${CITYRUN_COVERAGE_PYTHON:-1}" != 0 ]; then
  bash "$root/scripts/deps.sh" python3-matplotlib python3-distributed
  # The fleet plays its players in worker processes: each writes its own
  # data file, combined below.
  cat >"$report/coveragerc" <<EOF
[run]
branch = True
parallel = True
concurrency = multiprocessing
source = $root/scripts
data_file = $report/.coverage
EOF
  # The tools the tests start as programs of their own (fleet.py,
  # layers.py) are measured too: every Python started with this path
  # begins its measurement from the same configuration.
  mkdir -p "$report/site"
  cat >"$report/site/sitecustomize.py" <<EOF
try:
    import coverage
    coverage.process_startup()
except ImportError:
    pass
EOF
  (
    cd "$report"
    export PYTHONPATH="$report/site${PYTHONPATH:+:$PYTHONPATH}"
    export COVERAGE_PROCESS_START="$report/coveragerc"
    CITYRUN_BIN="$build/cityrun" "$py" -m coverage run --rcfile="$report/coveragerc" \
      -m unittest discover -s "$root/tests/scripts" >"$report/python-tests.log" 2>&1
  ) || python_status=$?
  (
    cd "$report"
    rc="$report/coveragerc"
    "$py" -m coverage combine --rcfile="$rc" -q &&
      "$py" -m coverage report --rcfile="$rc" --show-missing >"$report/python.txt" &&
      "$py" -m coverage html --rcfile="$rc" -q -d "$report/python"
  ) || echo "coverage.sh: no Python coverage gathered (see $report/python-tests.log)" >&2
fi

# Throw branches (every call that may throw) and branches the compiler made
# but the source cannot take are left out: what is left is the code's own ifs.
gcovr --root "$root" --filter "$root/app/" --object-directory "$build" \
  --exclude-throw-branches --exclude-unreachable-branches \
  --branches --txt "$report/app.txt" \
  --html-details "$report/app.html" --print-summary >"$report/app-summary.txt"

cat "$report/app-summary.txt"
[ -f "$report/python.txt" ] && tail -n 1 "$report/python.txt" | sed 's/^/python: /'
echo "coverage.sh: app/ by file in $report/app.txt (lines in $report/app.html)," \
  "Python in $report/python.txt and $report/python/index.html"
((tests_status == 0)) || echo "coverage.sh: some C++ tests failed (see $report/ctest.log)" >&2
((python_status == 0)) || echo "coverage.sh: some Python tests failed (see $report/python-tests.log)" >&2
exit 0
