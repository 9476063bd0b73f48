#!/usr/bin/env bash
# Batch conversion timed side by side with the floor of the job (bench/floor.cpp:
# the reads, the conversion and the writes that any program must do, and the
# same through the program's own buffered calls of its files), with
# ImageMagick's mogrify doing the same job (top-left 640 x 240, grey, 4 x 4
# ordered dither to four levels, 2-bit output) and with a plain read of the
# same files, page cache warm; each in a memory file system and on the disk,
# with the outputs new (removed before every run) and replaced (kept).
#   bench/batch.sh [DISK-FOLDER]   (default: build/ of the checkout)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
disk="${1:-$here/build}"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_floor make_corpus
pexlo="$here/build/pexlo" floor="$here/build/pexlo_floor" corpus="$here/build/make_corpus"

shm=$(mktemp -d /dev/shm/pexlo-bench.XXXXXX)
mkdir -p "$disk"
ondisk=$(mktemp -d "$disk/pexlo-bench.XXXXXX")
trap 'rm -rf "$shm" "$ondisk"' EXIT

# name: count width height bits
corpora=("photos:100 800 600 24" "screens:100 640 240 24" "small:1000 320 200 8" "tall:10 640 60000 24")
make_corpora() {  # FOLDER
  for entry in "${corpora[@]}"; do
    mkdir -p "$1/${entry%%:*}" "$1/${entry%%:*}.out"
    # shellcheck disable=SC2086
    "$corpus" sized "$1/${entry%%:*}" ${entry#*:}
  done
}
make_corpora "$shm"
make_corpora "$ondisk"

# Median seconds of each command of a hyperfine CSV, in order.
medians() { awk -F, 'NR > 1 {print $4}' "$1"; }
# Each command's median and fastest run of a hyperfine CSV, on one line:
# the medians in order, then the fastest runs.
median_and_fastest() { awk -F, 'NR > 1 {m[NR - 1] = $4; f[NR - 1] = $7; n = NR - 1} END {
  for (i = 1; i <= n; ++i) printf "%s ", m[i]; for (i = 1; i <= n; ++i) printf "%s ", f[i]; print "" }' "$1"; }

# The machine's other work makes some stretches of time slow. Each timing
# is taken in five rounds that run every command of it in turn; a command's
# figure is the middle of its five round medians, so a slow stretch falling
# on one command's runs of one round shifts no ratio. The fastest run of
# each command over all rounds follows: on a machine shared with others
# (a virtual one), it is the figure least moved by their work.
#   rounds CSV-STEM RUNS HYPERFINE-ARGUMENTS...: each command's seconds, in
#   order, then each command's fastest run
rounds() {
  local stem=$1 runs=$2
  shift 2
  for round in 1 2 3 4 5; do
    hyperfine --warmup 1 --runs "$runs" -N --style none --export-csv "$stem$round.csv" "$@" >/dev/null 2>"$stem$round.err" ||
      cat "$stem$round.err" >&2
    median_and_fastest "$stem$round.csv"
  done | awk '{for (i = 1; i <= NF; ++i) v[i, NR] = $i} END {
    n = NF / 2
    for (i = 1; i <= n; ++i) {
      for (r = 1; r <= NR; ++r) col[r] = v[i, r]
      for (a = 1; a <= NR; ++a) for (b = a + 1; b <= NR; ++b) if (col[b] < col[a]) {x = col[a]; col[a] = col[b]; col[b] = x}
      print col[int((NR + 1) / 2)]
    }
    for (i = n + 1; i <= NF; ++i) {
      fastest = v[i, 1]
      for (r = 2; r <= NR; ++r) if (v[i, r] < fastest) fastest = v[i, r]
      print fastest
    } }'
}

# The floor's MGG files must be pexlo's, byte for byte, or it is no floor.
check_floor() {  # FOLDER
  local dir=$1 kept
  kept=$(mktemp -d "$shm/kept.XXXXXX")
  "$pexlo" --display=none --drive-c="$dir" -s -z '*.bmp' >/dev/null
  mv "$dir"/*.MGG "$kept/"
  for way in "" --buffered; do
    "$floor" ${way:+"$way"} "$dir"
    for file in "$kept"/*.MGG; do
      cmp -s "$file" "$dir/${file##*/}" || { echo "floor $way: ${file##*/} differs from pexlo's" >&2; exit 1; }
    done
  done
  rm -rf "$kept" "$dir"/*.MGG
}

compare() {  # PLACE-NAME FOLDER CORPUS new|replace
  local dir="$2/$3" out="$2/$3.out" n files prepare runs=5
  n=$(ls "$dir"/*.BMP | wc -l)
  files=$(ls "$dir"/*.BMP | tr '\n' ' ')
  [ "$3" = tall ] && runs=2
  prepare="true"
  [ "$4" = new ] && prepare="find $dir $out -name '*.MGG' -delete -o -name '*.gray' -delete"
  mapfile -t t < <(rounds "$2/$3-$4-" "$runs" -i -n pexlo -n floor -n buffered -n mogrify -n read --prepare "$prepare" \
    "$pexlo --display=none --drive-c=$dir -s -z *.bmp" \
    "$floor $dir" \
    "$floor --buffered $dir" \
    "mogrify -path $out -crop 640x240+0+0 -colorspace Gray -ordered-dither o4x4,4 -depth 2 -format gray $dir/*.BMP" \
    "cat $files")
  awk -v n="$n" -v place="$1" -v name="$3" -v mode="$4" -v p="${t[0]}" -v f="${t[1]}" -v b="${t[2]}" -v m="${t[3]}" -v c="${t[4]}" \
    -v fp="${t[5]}" -v ff="${t[6]}" -v fb="${t[7]}" -v fm="${t[8]}" 'BEGIN {
    printf "%-4s %-7s %-7s %4d: pexlo %.3f, floor %.3f, buffered floor %.3f, mogrify %.3f, read %.3f ms a picture; ", place, name, mode, n, 1000 * p / n, 1000 * f / n, 1000 * b / n, 1000 * m / n, 1000 * c / n
    printf "pexlo / floor %.2f x, buffered floor / floor %.2f x, mogrify / pexlo %.1f x; ", p / f, b / f, m / p
    printf "fastest runs: pexlo / floor %.2f x, buffered floor / floor %.2f x, mogrify / pexlo %.1f x\n", fp / ff, fb / ff, fm / fp }'
  # mogrify's resource policy refuses very tall pictures; its time is then no figure.
  mogrify -path "$out" -crop 640x240+0+0 -colorspace Gray -ordered-dither o4x4,4 -depth 2 -format gray \
    "${files%% *}" 2>/dev/null || echo "     (mogrify refuses these pictures: its figure is the time it takes to say so)"
}

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "memory: /dev/shm; disk: $disk ($(stat -f -c %T "$disk"))"
for entry in "${corpora[@]}"; do check_floor "$shm/${entry%%:*}"; done
echo "floor: the same MGG files as pexlo, byte for byte"
for place in shm disk; do
  folder=$shm
  [ "$place" = disk ] && folder=$ondisk
  for entry in "${corpora[@]}"; do
    for mode in new replace; do compare "$place" "$folder" "${entry%%:*}" "$mode"; done
  done
done

# Every core: the host takes many picture arguments, so xargs spreads a folder
# over the cores, as mogrify spreads its work.
dir="$shm/photos"
rm -f "$dir"/*.MGG
"$pexlo" --display=none -s -z --drive-c="$dir" S00000.BMP S00001.BMP >/dev/null 2>&1 || true
if [ -f "$dir/S00001.MGG" ]; then
  mapfile -t t < <(rounds "$shm/cores-" 5 -n pexlo -n mogrify \
    --prepare "find $dir $dir.out -name '*.MGG' -delete -o -name '*.gray' -delete" \
    "bash -c 'cd $dir && find . -iname \"*.bmp\" -print0 | xargs -0 -P $(nproc) -n 64 $pexlo --display=none -s -z'" \
    "mogrify -path $dir.out -crop 640x240+0+0 -colorspace Gray -ordered-dither o4x4,4 -depth 2 -format gray $dir/*.BMP")
  awk -v p="${t[0]}" -v m="${t[1]}" 'BEGIN {
    printf "every core, 100 photos: pexlo by xargs %.3f ms, mogrify %.3f ms a picture; mogrify / pexlo %.1f x\n", 10 * p, 10 * m, m / p }'
else
  echo "every core: this pexlo takes one picture argument; skipped"
fi

# A save looks its names up in the folder: its cost must not grow with the
# folder, so 2,000 small pictures in one folder cost about what 100 do.
mkdir -p "$shm/folder"
"$corpus" folder "$shm/folder" 2000
hyperfine --warmup 1 --runs 5 -N --style none --export-csv "$shm/folder.csv" -n folder \
  --prepare "find $shm/folder -name '*.MGG' -delete" \
  "$pexlo --display=none --drive-c=$shm/folder -s -z *.bmp" >/dev/null
mapfile -t t < <(medians "$shm/folder.csv")
awk -v f="${t[0]}" 'BEGIN { printf "folder  2000 small pictures in one folder: pexlo %.3f ms a picture\n", 1000 * f / 2000 }'

for entry in "${corpora[@]}"; do
  corpus_dir="$shm/${entry%%:*}"
  peak=$( { /usr/bin/time -v "$pexlo" --display=none --drive-c="$corpus_dir" -s --keys=space '*.bmp' >/dev/null; } 2>&1 |
          awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
  echo "peak memory, ${entry%%:*}: $((peak / 1024)) MB ($peak kB)"
done
