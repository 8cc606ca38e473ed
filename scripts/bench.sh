#!/usr/bin/env bash
# Builds the release preset, runs the benchmarks the documentation quotes and
# prints the benchmark table of docs/benchmarks.md (markdown) from their JSON
# output, so that table is refreshed by running this:
#
#     bash scripts/bench.sh            # five repetitions, medians
#     BENCH_REPETITIONS=3 bash scripts/bench.sh
#
# What it runs, each as its own process one after the other:
#   world_bench  BM_CityFrame, BM_CityFrameQuiet, BM_PlainVirtualLoop/10000,
#                BM_CityPhysicsStep (repeated, medians of CPU time); the
#                frame's ratio to the plain loop is taken within that one run
#   game_bench   BM_TenHoursInTheCity (once: ten simulated hours, with the
#                record window cityrun keeps)
#   cityrun      --seconds 600 --quiet on a fresh data folder (user + system
#                CPU seconds from getrusage, peak resident memory)
# The load (`uptime`) is printed before and after: the machine may be shared,
# so CPU times are given, never wall times.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
REPS="${BENCH_REPETITIONS:-5}"
JOBS="${BENCH_JOBS:-6}"
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3

cd "$ROOT"
cmake --preset release >/dev/null
cmake --build --preset release -j"$JOBS" >/dev/null
BIN="$ROOT/build/release"
OUT="$(mktemp -d "${TMPDIR:-/tmp}/cityrun-bench-XXXXXX")"
trap 'rm -rf "$OUT"' EXIT

echo "load before: $(uptime)"
"$BIN/world_bench" \
    --benchmark_filter='^(BM_CityFrame|BM_CityFrameQuiet|BM_PlainVirtualLoop/10000|BM_CityPhysicsStep)$' \
    --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
    --benchmark_out="$OUT/world.json" --benchmark_out_format=json >/dev/null
"$BIN/game_bench" --benchmark_filter='^BM_TenHoursInTheCity' \
    --benchmark_out="$OUT/game.json" --benchmark_out_format=json >/dev/null
# getrusage of the child: CPU seconds and peak resident memory of one run.
"$PY" - "$BIN/cityrun" "$OUT" >"$OUT/cityrun.json" <<'EOF'
import json, os, resource, subprocess, sys
binary, out = sys.argv[1], sys.argv[2]
result = subprocess.run([binary, "--seconds", "600", "--quiet", "--data-dir",
                         os.path.join(out, "data")], stdout=subprocess.DEVNULL)
if result.returncode != 0:
    sys.exit("bench: cityrun --seconds 600 exited {}".format(result.returncode))
use = resource.getrusage(resource.RUSAGE_CHILDREN)
json.dump({"cpu_s": use.ru_utime + use.ru_stime, "max_rss_kb": use.ru_maxrss}, sys.stdout)
EOF
echo "load after:  $(uptime)"
echo

"$PY" - "$OUT" "$REPS" <<'EOF'
import json, os, sys
out, reps = sys.argv[1], sys.argv[2]

def load(name):
    try:
        with open(os.path.join(out, name)) as f:
            return json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError) as e:
        sys.exit("bench: no benchmark output in {} ({})".format(name, e))

def median(runs, name):
    # A benchmark with a fixed iteration count is named NAME/iterations:N.
    def named(b):
        return b.get("run_name", b.get("name", "")).split("/iterations:")[0] == name
    for b in runs:
        # A benchmark that skipped with an error has no figures: printed, its
        # zeros would read as the best result there is.
        if named(b) and b.get("error_occurred"):
            sys.exit("bench: {} failed: {}".format(name, b.get("error_message", "?")))
    for b in runs:
        if named(b) and b.get("aggregate_name") == "median":
            return b
    for b in runs:
        if named(b) and b.get("run_type") != "aggregate":
            return b
    sys.exit("bench: no result for " + name)

def counter(b, key):
    # A counter a benchmark no longer reports stops the table, naming it.
    try:
        return b[key]
    except KeyError:
        sys.exit("bench: {} reports no counter {}".format(b.get("name", "?"), key))

def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["cpu_time"] * scale

world = load("world.json")
frame = median(world, "BM_CityFrame")
quiet = median(world, "BM_CityFrameQuiet")
plain = median(world, "BM_PlainVirtualLoop/10000")
step = median(world, "BM_CityPhysicsStep")
hours = median(load("game.json"), "BM_TenHoursInTheCity")
with open(os.path.join(out, "cityrun.json")) as f:
    run = json.load(f)

rows = [
    ("`BM_CityFrame`: steady \"GamePlay\" frame, five stars", "{:.1f} µs".format(us(frame)),
     "{:.0f} pedestrians, {:.0f} police, {:.0f} vehicles ({:.0f} asleep)".format(
         counter(frame, "pedestrians"), counter(frame, "police"), counter(frame, "vehicles"),
         counter(frame, "vehicles_asleep"))),
    ("`BM_PlainVirtualLoop/10000`, same run", "{:.1f} µs".format(us(plain)),
     "`BM_CityFrame` / it: {:.2f}×".format(us(frame) / us(plain))),
    ("`BM_CityFrameQuiet`: the same city, no one after the player",
     "{:.1f} µs".format(us(quiet)),
     "five-star frame / quiet frame: {:.2f}×".format(us(frame) / us(quiet))),
    ("`BM_CityPhysicsStep`: one 0.02 s physics step of that city",
     "{:.1f} µs".format(us(step)), "{:.0f} bodies".format(counter(step, "bodies"))),
    ("`cityrun --seconds 600 --quiet`", "{:.2f} s CPU".format(run["cpu_s"]),
     "{:.0f} simulated s a CPU second; {:,} KB resident at most".format(
         600.0 / run["cpu_s"], run["max_rss_kb"])),
    ("`BM_TenHoursInTheCity` resident memory", "{:+.0f} KB over hours 1–10".format(
        counter(hours, "rss_growth_hours_1_to_10_KB")),
     "{:+.0f} KB in the first hour; {:.3f} allocations a frame over hours 1–10".format(
         counter(hours, "rss_growth_hour_0_to_1_KB"),
         counter(hours, "allocs_per_frame_hours_1_to_10"))),
]
print("CPU time; `world_bench` rows medians of {} repetitions, the other two one run each "
      "(`bash scripts/bench.sh`):".format(reps))
print()
print("| benchmark | figure | note |")
print("|---|---|---|")
for r in rows:
    print("| {} | {} | {} |".format(*r))
EOF
