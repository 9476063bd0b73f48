#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each, all at once, for a
# bounded time from the generated seeds; reports executions and findings and
# fails when any target found something. Findings are kept in
# build-fuzz/findings/TARGET/.
#   fuzz/run_fuzzers.sh SECONDS [WORKERS-PER-TARGET]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:-60} workers=${2:-1}
build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPEXLO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_picture fuzz_mgg fuzz_names fuzz_host fuzz_decoder make_corpus
targets=(picture mgg names host decoder)
rm -rf "$build/seeds"
"$build/make_corpus" seeds "$build/seeds"
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  cp -n "$build/seeds/$target/"* "$build/corpus/$target/"
done
pids=()
for target in "${targets[@]}"; do
  fork=()
  [ "$workers" -gt 1 ] && fork=(-fork="$workers" -ignore_crashes=0)
  (cd "$build/findings/$target" &&
   "$build/fuzz/fuzz_$target" "${fork[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$build/corpus/$target" >"$build/findings/$target.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  wait "${pids[$i]}" || status=1
  # One process reports its final count; with workers, the last "#N:" line is the total.
  runs=$(awk '/^stat::number_of_executed_units:/ {n += $2} END {print n + 0}' "$build/findings/$target.log")
  if [ "$runs" = 0 ]; then
    runs=$(awk 'match($0, /^#[0-9]+:/) {n = substr($0, 2, RLENGTH - 2)} END {print n + 0}' "$build/findings/$target.log")
  fi
  found=$(find "$build/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "fuzz $target: ${runs:-0} executions in ${seconds} s, $found findings"
  [ "$found" = 0 ] || status=1
done
[ "$status" = 0 ] || { echo "fuzzing found something: see $build/findings/"; tail -n 30 "$build/findings/"*.log; }
exit $status
