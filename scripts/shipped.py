#!/usr/bin/env python3
"""Plays every shipped scenario (assets/scenarios/*.txt) at its documented
length on a fresh data folder and checks that a tester would see it pass:

    python3 scripts/shipped.py [--binary build/release/cityrun]

Each run must exit 0, which holds only when none of its lines failed and
every vendor answer it scripts was used; the report must also show no line
past the end. A scenario file missing from the table below is an error, so
a new one is played as soon as it ships.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The options each scenario is documented with (its header, docs/scenarios.md).
SCENARIOS = {
    "default.txt": [],
    "city.txt": ["--seconds", "115"],
    "missions.txt": ["--seconds", "970"],
    "sample.txt": ["--start-scene", "QV_MainMenu"],
    "ads-resume.txt": ["--seconds", "900"],
    "ad-faults.txt": ["--seconds", "900"],
}


def play(binary, name, options, work):
    data = os.path.join(work, name)
    report_path = data + ".json"
    cmd = [binary, "--quiet", "--scenario", os.path.join(ROOT, "assets", "scenarios", name),
           "--data-dir", data, "--report", report_path] + options
    result = subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=1800)
    problems = []
    if result.returncode != 0:
        problems.append("exit code {}: {}".format(result.returncode, result.stderr.strip()))
    try:
        with open(report_path) as f:
            scenario = json.load(f).get("scenario", {})
    except (OSError, ValueError) as e:
        return problems + ["no report ({})".format(e)]
    for line in scenario.get("scripted", []):
        if line.get("status") != "used":
            problems.append("{} {}: {}".format(line.get("status"), line.get("line"), line.get("text")))
    for line in scenario.get("failed", []):
        problems.append("failed {}: {}".format(line.get("line"), line.get("problem")))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "cityrun"))
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        print("shipped: no cityrun at {} (build it first)".format(args.binary), file=sys.stderr)
        return 2
    shipped = sorted(n for n in os.listdir(os.path.join(ROOT, "assets", "scenarios"))
                     if n.endswith(".txt"))
    unknown = [n for n in shipped if n not in SCENARIOS]
    if unknown:
        print("shipped: add these scenarios to the table in scripts/shipped.py: " +
              ", ".join(unknown), file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="cityrun-shipped-")
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            runs = {n: pool.submit(play, args.binary, n, SCENARIOS[n], work) for n in shipped}
            for name in shipped:
                problems = runs[name].result()
                print("shipped: {} {}".format(name, "ok" if not problems else "FAILED"))
                for p in problems:
                    print("  " + p)
                failed += 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
