#!/usr/bin/env bash
# One folder of many small pictures (160 x 120 x 8 bits), 100 to 100,000 of
# them, in /dev/shm: the batch conversion as the DOS pattern
# (pexlo -s -z '*.BMP'), as the shell's glob on one core
# (pexlo --jobs=1 -s -z *.BMP) and on every core (--jobs=N, N the cores
# this process may use), and as xargs spreads the glob (xargs -P N -n 64
# pexlo -s -z); beside the floor (build/pexlo_floor) on one core, and on
# every core under the same xargs; each with its MGG files new (removed
# before every run) and replaced (kept); the peak memory of each form over
# 100,000; case twins (T000001.BMP beside T000001.bmp) at 1,000, 2,000 and
# 4,000 files beside as many other names; and the folder reads a run makes
# while another process adds and removes files in its folder, and while
# runs side by side (--jobs, xargs) convert it. The load average before
# each size is printed: the figures hold for a machine that others load
# that much.
# Figures: ms a picture, the median of the runs and their spread (fastest
# to slowest).
#   bench/folders.sh [SIZES...]   (default: 100 1000 10000 100000)
#   FOLDERS_ONLY=memory bench/folders.sh [SIZES...]   the peak memory alone, three times
#   FOLDERS_XARGS_UPTO=N bench/folders.sh [SIZES...]   xargs pexlo only up to N pictures
#     (over 100,000 it takes most of an hour)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_floor make_corpus
pexlo="$here/build/pexlo" floor="$here/build/pexlo_floor" corpus="$here/build/make_corpus"
sizes=("$@")
((${#sizes[@]})) || sizes=(100 1000 10000 100000)

work=$(mktemp -d /dev/shm/pexlo-folders.XXXXXX)
trap 'rm -rf "$work"' EXIT
# 10,000 different pictures; every folder links to them in turn.
mkdir "$work/pool"
"$corpus" sized "$work/pool" 10000 160 120 8
# The glob of 100,000 names passes the kernel's default limit on arguments.
ulimit -s 65536

# Median, fastest and slowest seconds of a hyperfine CSV's one command.
spread() { awk -F, 'NR == 2 {print $4, $7, $8}' "$1"; }
# ms a picture: "median (fastest–slowest)".
per_picture() {  # COUNT MEDIAN MIN MAX
  awk -v n="$1" -v m="$2" -v a="$3" -v b="$4" 'BEGIN {printf "%.4f (%.4f–%.4f)", m * 1000 / n, a * 1000 / n, b * 1000 / n}'
}
# Times one command over a folder: new (its MGG files removed before each
# run) and replaced; leaves both in $line, and the medians in $new_s and $kept_s.
time_both() {  # DIR COUNT RUNS COMMAND
  local dir=$1 count=$2 runs=$3 cmd=$4 new kept new_min new_max kept_min kept_max
  hyperfine --runs "$runs" --warmup 1 --style none --export-csv "$work/new.csv" \
    --prepare "find '$dir' -maxdepth 1 -iname '*.mgg' -delete" "$cmd" >/dev/null
  hyperfine --runs "$runs" --warmup 1 --style none --export-csv "$work/kept.csv" "$cmd" >/dev/null
  read -r new_s new_min new_max < <(spread "$work/new.csv")
  read -r kept_s kept_min kept_max < <(spread "$work/kept.csv")
  new=$(per_picture "$count" "$new_s" "$new_min" "$new_max")
  kept=$(per_picture "$count" "$kept_s" "$kept_min" "$kept_max")
  line="$new | $kept"
}
# Peak kilobytes of one run over a folder, as the pattern or the shell's glob, on one core.
peak_kb() {  # DIR pattern|glob
  (
    cd "$1"
    if [ "$2" = pattern ]; then set -- '*.BMP'; else set -- *.BMP; fi
    /usr/bin/time -f %M -o "$work/peak" "$pexlo" --display=none --jobs=1 -s -z "$@" >/dev/null 2>&1 || true
  )
  cat "$work/peak"
}
# Megabytes of 1,048,576 bytes, as bench/tree_peak.sh gives them, of GNU time's kilobytes of 1,024.
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
cores=$(nproc)
load() { cut -d' ' -f1 /proc/loadavg; }

echo "$cores cores; the load average before each size is in its first row"
echo "| pictures | form | new, ms a picture | replacing | new ÷ its floor | replacing ÷ its floor |"
echo "|---|---|---|---|---|---|"
# The glob's names, as xargs takes them.
spread_glob="printf '%s\\0' *.BMP | xargs -0 -P $cores -n 64"
declare -A per_picture_new
forms=()
# Keeps the new figure a picture of FORM at this size, for 100,000 ÷ 1,000.
keep_new() {  # FORM
  [ "$n" = "${sizes[0]}" ] && forms+=("$1")
  per_picture_new["$1 $n"]=$(awk -v s="$new_s" -v n="$n" 'BEGIN {print s / n}')
}
# The peak memory of the pattern and the glob on one core, and of every
# process of a run on every core together, over a folder of N pictures.
peak_memory() {  # DIR N
  local dir=$1 n=$2
  for form in pattern glob; do
    find "$dir" -maxdepth 1 -iname '*.mgg' -delete
    new_kb=$(peak_kb "$dir" "$form")
    kept_kb=$(peak_kb "$dir" "$form")
    echo "peak memory over $n pictures, $form: new $new_kb KB ($(mb "$new_kb") MB), replacing $kept_kb KB ($(mb "$kept_kb") MB)"
  done
  # Every process of a run on every core, together (bench/tree_peak.sh).
  for way in new replacing; do
    [ "$way" = new ] && find "$dir" -maxdepth 1 -iname '*.mgg' -delete
    (cd "$dir" && "$here/bench/tree_peak.sh" "$pexlo" --display=none --jobs="$cores" -s -z *.BMP 2>&1 >/dev/null |
      sed "s/^/peak memory over $n pictures, --jobs=$cores, $way, its processes together: /")
  done
}
# FOLDERS_ONLY=memory: the peak memory alone, three times a size.
if [ "${FOLDERS_ONLY:-}" = memory ]; then
  for n in "${sizes[@]}"; do
    dir="$work/f$n"
    mkdir "$dir"
    "$corpus" links "$dir" "$n" "$work/pool" P .BMP
    for round in 1 2 3; do peak_memory "$dir" "$n"; done
    rm -rf "$dir"
  done
  exit 0
fi
for n in "${sizes[@]}"; do
  dir="$work/f$n"
  mkdir "$dir"
  "$corpus" links "$dir" "$n" "$work/pool" P .BMP
  runs=$((n >= 100000 ? 3 : n >= 10000 ? 5 : 10))
  echo "| $n | load average $(load) | | | | |"
  time_both "$dir" "$n" "$runs" "'$floor' '$dir'"
  floor_new=$new_s floor_kept=$kept_s
  keep_new "floor, one core"
  echo "| $n | floor, one core | $line | | |"
  time_both "$dir" "$n" "$runs" "cd '$dir' && $spread_glob '$floor'"
  every_new=$new_s every_kept=$kept_s
  keep_new "floor, xargs -P $cores -n 64"
  echo "| $n | floor, xargs -P $cores -n 64 | $line | | |"
  # Each row: its form, its command and its floor (one core or every), apart by tabs.
  rows=($'pattern\t'"cd '$dir' && '$pexlo' --display=none -s -z '*.BMP'"$'\tone'
        $'shell glob, --jobs=1\t'"cd '$dir' && '$pexlo' --display=none --jobs=1 -s -z *.BMP"$'\tone'
        "shell glob, --jobs=$cores"$'\t'"cd '$dir' && '$pexlo' --display=none --jobs=$cores -s -z *.BMP"$'\tevery'
        "xargs -P $cores -n 64 pexlo"$'\t'"cd '$dir' && $spread_glob '$pexlo' --display=none -s -z"$'\tevery')
  for row in "${rows[@]}"; do
    IFS=$'\t' read -r form cmd floors <<<"$row"
    [ "$form" = "xargs -P $cores -n 64 pexlo" ] && ((n > ${FOLDERS_XARGS_UPTO:-n})) && continue
    time_both "$dir" "$n" "$runs" "$cmd"
    keep_new "$form"
    if [ "$floors" = one ]; then
      echo "| $n | $form | $line | $(ratio "$new_s" "$floor_new") | $(ratio "$kept_s" "$floor_kept") |"
    else
      echo "| $n | $form | $line | $(ratio "$new_s" "$every_new") | $(ratio "$kept_s" "$every_kept") |"
    fi
  done
  ((n == 100000)) && peak_memory "$dir" "$n"
  rm -rf "$dir"
done
for form in "${forms[@]}"; do
  if [ -n "${per_picture_new["$form 1000"]:-}" ] && [ -n "${per_picture_new["$form 100000"]:-}" ]; then
    echo "$form, a picture among 100,000 ÷ one among 1,000, new: $(ratio "${per_picture_new["$form 100000"]}" "${per_picture_new["$form 1000"]}")"
  fi
done

echo
echo "| files | names | new, ms a picture | replacing |"
echo "|---|---|---|---|"
declare -A twins_new
for n in 1000 2000 4000; do
  for kind in twins others; do
    dir="$work/$kind$n"
    mkdir "$dir"
    if [ "$kind" = twins ]; then
      "$corpus" links "$dir" $((n / 2)) "$work/pool" T .BMP
      "$corpus" links "$dir" $((n / 2)) "$work/pool" T .bmp
    else
      "$corpus" links "$dir" "$n" "$work/pool" P .BMP
    fi
    time_both "$dir" "$n" 5 "cd '$dir' && '$pexlo' --display=none -s -z '*.bmp'"
    [ "$kind" = twins ] && twins_new[$n]=$new_s
    echo "| $n | $kind | $line |"
    rm -rf "$dir"
  done
done
echo "twins, 4,000 ÷ 2,000 (whole runs): $(ratio "${twins_new[4000]}" "${twins_new[2000]}")"

# Another process adds and removes files in the folder while pexlo converts
# it: what this costs pexlo is counted in folder reads (getdents64 calls),
# beside a run alone.
echo
dir="$work/churn"
mkdir "$dir"
"$corpus" links "$dir" 10000 "$work/pool" P .BMP
folder_reads() {
  (cd "$dir" && strace -f -c -e trace=getdents64 -o "$work/strace.txt" "$pexlo" --display=none -s -z '*.BMP')
  awk '$NF == "getdents64" {print $4}' "$work/strace.txt"
}
alone=$(folder_reads)
find "$dir" -maxdepth 1 -iname '*.mgg' -delete
(cd "$dir" && while :; do for i in $(seq 50); do : >"other$i.tmp"; done; rm -f other*.tmp; done) &
churn=$!
beside=$(folder_reads)
kill "$churn"
wait "$churn" 2>/dev/null || true
echo "10,000 pictures, getdents64 calls: ${alone:-0} alone, ${beside:-0} while another process adds and removes 50 files over and over"
# Runs side by side in the folder: the calls of all their processes, and of
# the one that made the most.
side_by_side() {  # COMMAND
  find "$dir" -maxdepth 1 -iname '*.mgg' -delete
  (cd "$dir" && strace -f -qq -e trace=getdents64 -o "$work/getdents.txt" sh -c "$1" >/dev/null 2>&1)
  awk '/getdents64\(/ {calls[$1]++; all++} END {most = 0; for (p in calls) if (calls[p] > most) most = calls[p];
       printf "%d calls in %d processes, at most %d in one", all, length(calls), most}' "$work/getdents.txt"
}
echo "10,000 pictures, getdents64 calls of --jobs=$cores: $(side_by_side "'$pexlo' --display=none --jobs=$cores -s -z *.BMP")"
echo "10,000 pictures, getdents64 calls of xargs -P $cores -n 64: $(side_by_side "$spread_glob '$pexlo' --display=none -s -z")"
