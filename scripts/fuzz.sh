#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs each from its seed corpus.
#   scripts/fuzz.sh                 one minute per target (what CI runs)
#   scripts/fuzz.sh --seconds 600   longer
#   scripts/fuzz.sh --runs 10000000 a fixed number of inputs per target
#   scripts/fuzz.sh --only scenario_fuzz
# New inputs go to a scratch corpus under build/fuzz/corpus, never into the
# repository's seeds; a crash leaves its input in build/fuzz/crashes and the
# script ends non-zero, printing the command that replays it.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
limit=(-max_total_time=60)
only=""
while (($#)); do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "usage: scripts/fuzz.sh [--seconds N | --runs N] [--only TARGET]" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/crashes
status=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  [ -n "$only" ] && [ "$only" != "$target" ] && continue
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  log=build/fuzz/$target.log
  echo "fuzz: $target (${limit[*]})"
  if ! ASAN_OPTIONS=detect_leaks=1 build/fuzz/"$target" "$work" "$seeds" \
      -dict=fuzz/dict/"$target".dict "${limit[@]}" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix=build/fuzz/crashes/"$target"- -print_final_stats=1 >"$log" 2>&1; then
    status=1
    echo "fuzz: $target FAILED; last lines of $log:"
    tail -n 40 "$log"
    for crash in build/fuzz/crashes/"$target"-*; do
      [ -e "$crash" ] && echo "fuzz: replay with: build/fuzz/$target $crash"
    done
  else
    grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1 | sed "s/^/fuzz: $target: /"
  fi
done
cd "$here"
exit $status
