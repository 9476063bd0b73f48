#!/usr/bin/env bash
# Two commits timed against each other on this machine: each is built
# apart (from `git archive`, optimised), then ROUNDS rounds (default 10)
# each time both in turn, the one that goes first changing every round, so
# that the machine's other work falls on both alike. Each round takes the
# CPU time of a run that shows one small picture headless (perf stat, 200
# runs), the batch conversion `pexlo --display=none -s -z '*.bmp'` of three
# corpora in /dev/shm with the outputs new (hyperfine, the median of 5
# runs, ms a picture), and the micro-benchmarks of the row converters, the
# tall picture buffer and the MGG files (ns or µs a call). Each figure is the
# middle of its rounds with their least and greatest, and so is the ratio
# NEW ÷ OLD of each round.
#   bench/versus.sh OLD NEW [ROUNDS]   (builds kept in $PEXLO_VERSUS_DIR, default a temporary folder)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: bench/versus.sh OLD NEW [ROUNDS]" >&2; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
old=$(git -C "$here" rev-parse --short "$1") new=$(git -C "$here" rev-parse --short "$2") rounds=${3:-10}
work=${PEXLO_VERSUS_DIR:-$(mktemp -d)}
for tool in perf hyperfine; do
  command -v "$tool" >/dev/null || { echo "versus: $tool is needed" >&2; exit 1; }
done

for rev in "$old" "$new"; do
  if [ ! -d "$work/$rev/src" ]; then
    mkdir -p "$work/$rev/src"
    git -C "$here" archive "$rev" | tar -x -C "$work/$rev/src"
  fi
  cmake -S "$work/$rev/src" -B "$work/$rev/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=ON >/dev/null
  cmake --build "$work/$rev/build" -j4 --target pexlo pexlo_frontends pexlo_decoder pexlo_bench make_corpus >/dev/null
done

shm=$(mktemp -d /dev/shm/pexlo-versus.XXXXXX)
trap 'rm -rf "$shm"' EXIT
# name: count width height bits
corpora=("photos:50 800 600 24" "screens:100 640 240 24" "small:300 320 200 8")
for entry in "${corpora[@]}"; do
  mkdir -p "$shm/${entry%%:*}"
  # shellcheck disable=SC2086
  "$work/$new/build/make_corpus" sized "$shm/${entry%%:*}" ${entry#*:} >/dev/null
done
micro='BM_ConvertRow|BM_TallPictureBuffer|BM_SaveToMgg|BM_ShowMgg'

# One round of one build: "measure value" lines.
measure() {
  local build=$1 entry name count
  perf stat -r 200 -x, -e task-clock "$build/pexlo" --display=none --drive-c="$here/samples" SMALL24.BMP 2>&1 \
    >/dev/null | awk -F, '$3 == "task-clock" {print "startup_ms_cpu", $1}'
  for entry in "${corpora[@]}"; do
    name=${entry%%:*} count=${entry#*:} count=${count%% *}
    hyperfine -N --style none --warmup 1 --runs 5 --prepare "find $shm/$name -name '*.MGG' -delete" \
      --export-csv "$shm/run.csv" "$build/pexlo --display=none --drive-c=$shm/$name -s -z *.BMP" >/dev/null 2>&1
    awk -F, -v name="$name" -v n="$count" 'NR == 2 {print "batch_" name "_ms", $4 * 1000 / n}' "$shm/run.csv"
  done
  "$build/bench/pexlo_bench" --benchmark_filter="$micro" --benchmark_min_time=0.2 --benchmark_format=csv \
    2>/dev/null | awk -F, 'NR > 1 {
      gsub(/"/, "", $1); ns = $3 * ($5 == "us" ? 1000 : $5 == "ms" ? 1e6 : 1)
      if ($1 ~ /ConvertRow/) print $1 "_ns", ns; else print $1 "_us", ns / 1000 }'
}

results=$shm/results
for round in $(seq "$rounds"); do
  order=("$old" "$new")
  ((round % 2)) || order=("$new" "$old")
  for rev in "${order[@]}"; do measure "$work/$rev/build" | sed "s/^/$round $rev /" >>"$results"; done
done

# The middle, least and greatest of the numbers on standard input.
spread() { sort -g | awk '{v[NR] = $1} END {printf "%.4g (%.4g–%.4g)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }
printf '%-28s %-26s %-26s %s\n' measure "$old" "$new" "$new ÷ $old by round"
for what in $(awk '{print $3}' "$results" | awk '!seen[$0]++'); do
  a=$(awk -v r="$old" -v w="$what" '$2 == r && $3 == w {print $4}' "$results" | spread)
  b=$(awk -v r="$new" -v w="$what" '$2 == r && $3 == w {print $4}' "$results" | spread)
  ratio=$(awk -v o="$old" -v n="$new" -v w="$what" '$3 == w {v[$1, $2] = $4; r[$1] = 1}
    END {for (k in r) print v[k, n] / v[k, o]}' "$results" | spread)
  printf '%-28s %-26s %-26s %s\n' "$what" "$a" "$b" "$ratio"
done
