#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
# The benchmarks are built (not run) so they cannot rot unnoticed.
cmake --preset release >/dev/null
cmake --build --preset release
