#!/usr/bin/env bash
# Whole-process timing: trevanto-cli importing every real draw from 1940 on (newest
# first) into archives that hold only the newest draw, against `cp` of the two
# archives it produces. Prints the median of RUNS runs of each, in milliseconds.
#
#   bench/full_history_vs_cp.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/update_bench" --make-fixture "$work" tests/data/real >/dev/null
mkdir "$work/run" "$work/copy"

# Microseconds from bash itself, so no timing process is started inside the measure.
now() { local t=${EPOCHREALTIME/./}; echo "$t"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

import_times=()
copy_times=()
for _ in $(seq "$runs"); do
  cp "$work/00" "$work/SE" "$work/history.qze" "$work/run/"
  start=$(now)
  "$build/cli/trevanto-cli" --folder "$work/run" update >/dev/null
  import_times+=($(( $(now) - start )))
  start=$(now)
  cp "$work/run/00" "$work/run/SE" "$work/copy/"
  copy_times+=($(( $(now) - start )))
done

import_us=$(printf '%s\n' "${import_times[@]}" | median)
copy_us=$(printf '%s\n' "${copy_times[@]}" | median)
awk -v i="$import_us" -v c="$copy_us" 'BEGIN {
  printf "full-history import: median %.2f ms\ncp of both archives:  median %.2f ms\nratio: %.2f\n", i/1000, c/1000, i/c }'
