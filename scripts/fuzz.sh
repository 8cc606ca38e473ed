#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs each from its seed corpus.
#   scripts/fuzz.sh                 one minute per target (what CI runs)
#   scripts/fuzz.sh --seconds 600   longer
#   scripts/fuzz.sh --runs 10000000 a fixed number of inputs per target
#   scripts/fuzz.sh --only scenario_fuzz,prefs_fuzz
#   scripts/fuzz.sh --jobs 8        eight targets at once
#   scripts/fuzz.sh --fork 4        each target's inputs over four processes
#                                   (libFuzzer's fork mode; --runs counts all)
# New inputs go to a scratch corpus under build/fuzz/corpus, never into the
# repository's seeds; a crash leaves its input in build/fuzz/crashes and the
# script ends non-zero, printing the command that replays it.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
limit=(-max_total_time=60)
only=""
jobs=1
fork=()
while (($#)); do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --fork) fork=(-fork="$2"); shift 2 ;;
    *) echo "usage: scripts/fuzz.sh [--seconds N | --runs N] [--only T1,T2] [--jobs N] [--fork N]" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/crashes

# One target from its seeds; prints its summary or its failure, and its exit
# status says which.
fuzz_one() {
  local target=$1 seeds=fuzz/corpus/$1/
  local work=build/fuzz/corpus/$target log=build/fuzz/$target.log
  mkdir -p "$work"
  if ! ASAN_OPTIONS=detect_leaks=1 build/fuzz/"$target" "$work" "$seeds" \
      -dict=fuzz/dict/"$target".dict "${limit[@]}" "${fork[@]}" -max_len=65536 -timeout=10 \
      -rss_limit_mb=4096 -artifact_prefix=build/fuzz/crashes/"$target"- -print_final_stats=1 \
      >"$log" 2>&1; then
    echo "fuzz: $target FAILED; last lines of $log:"
    tail -n 40 "$log"
    for crash in build/fuzz/crashes/"$target"-*; do
      [ -e "$crash" ] && echo "fuzz: replay with: build/fuzz/$target $crash"
    done
    return 1
  fi
  # The last progress line: "#N DONE ..." alone, "#N: cov: ..." in fork mode.
  grep -E '^#[0-9]+' "$log" | tail -n 1 | sed "s/^/fuzz: $target: /"
}

status=0
running=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  [ -n "$only" ] && [[ "$only" != *",$target,"* ]] && continue
  echo "fuzz: $target (${limit[*]} ${fork[*]})"
  fuzz_one "$target" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
cd "$here"
exit $status
