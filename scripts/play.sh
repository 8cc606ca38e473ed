#!/usr/bin/env bash
# Builds the optimised program and plays the default scenario; extra
# arguments go to cityrun (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target cityrun
exec build/release/cityrun "$@"
