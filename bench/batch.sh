#!/usr/bin/env bash
# Batch conversion timed side by side with ImageMagick's mogrify doing the
# same job (top-left 640 x 240, grey, 4 x 4 ordered dither to four levels,
# 2-bit output) and with a plain read of the same files, page cache warm.
#   bench/batch.sh [FOLDER]   (default: /dev/shm, a memory file system)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
base="${1:-/dev/shm}"
need=()
for tool in hyperfine imagemagick time; do
  dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q "install ok installed" || need+=("$tool")
done
if ((${#need[@]})); then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq && $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
bash "$here/tools/install_deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" --target pexlo make_corpus >/dev/null
pexlo="$here/build/pexlo"

work=$(mktemp -d "$base/pexlo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/mixed" "$work/tall" "$work/folder" "$work/out"
"$here/build/make_corpus" photos "$work/photos" 100
"$here/build/make_corpus" mixed "$work/mixed"
"$here/build/make_corpus" tall "$work/tall"
"$here/build/make_corpus" folder "$work/folder" 2000

# Median seconds of each command of a hyperfine CSV, in order.
medians() { awk -F, 'NR > 1 {print $4}' "$1"; }

# The machine's other work makes some stretches of time slow. Each timing
# is taken in five rounds that run every command of it in turn; a command's
# figure is the middle of its five round medians, so a slow stretch falling
# on one command's runs of one round shifts no ratio.
#   rounds NAME RUNS HYPERFINE-ARGUMENTS...: each command's seconds, in order
rounds() {
  local name=$1 runs=$2
  shift 2
  for round in 1 2 3 4 5; do
    hyperfine --warmup 2 --runs "$runs" -N --style none --export-csv "$work/$name$round.csv" "$@" >/dev/null
    medians "$work/$name$round.csv" | paste -s -d ' '
  done | awk '{for (i = 1; i <= NF; ++i) v[i, NR] = $i} END {
    for (i = 1; i <= NF; ++i) {
      for (r = 1; r <= NR; ++r) col[r] = v[i, r]
      for (a = 1; a <= NR; ++a) for (b = a + 1; b <= NR; ++b) if (col[b] < col[a]) {x = col[a]; col[a] = col[b]; col[b] = x}
      print col[int((NR + 1) / 2)]
    } }'
}

compare() {  # corpus folder name
  local dir="$work/$1" n files
  n=$(ls "$dir"/*.BMP | wc -l)
  files=$(ls "$dir"/*.BMP | tr '\n' ' ')
  # mogrify refuses some of the mixed pictures (2-bit ones): its failures are ignored.
  mapfile -t t < <(rounds "$1" 5 -i -n pexlo -n mogrify -n read \
    --prepare "find $dir $work/out -name '*.MGG' -delete -o -name '*.gray' -delete" \
    "$pexlo --display=none --drive-c=$dir -s -z *.bmp" \
    "mogrify -path $work/out -crop 640x240+0+0 -colorspace Gray -ordered-dither o4x4,4 -depth 2 -format gray $dir/*.BMP" \
    "cat $files")
  awk -v n="$n" -v name="$1" -v p="${t[0]}" -v m="${t[1]}" -v c="${t[2]}" 'BEGIN {
    printf "%-7s %3d pictures: pexlo %.3f ms, mogrify %.3f ms, plain read %.3f ms a picture; ", name, n, 1000 * p / n, 1000 * m / n, 1000 * c / n
    printf "mogrify / pexlo %.1f x, pexlo / read %.2f x\n", m / p, p / c }'
}

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), files in $base"
compare photos
compare mixed

mapfile -t t < <(rounds tall 10 -n short -n tall \
  "$pexlo --display=none --drive-c=$work/tall --keys=space T409.BMP" \
  "$pexlo --display=none --drive-c=$work/tall --keys=space T60000.BMP")
awk -v a="${t[0]}" -v b="${t[1]}" 'BEGIN { printf "tall    640 x 409 %.3f ms, 640 x 60,000 %.3f ms: %.2f x\n", 1000 * a, 1000 * b, b / a }'

# A save looks its names up in the folder: its cost must not grow with the
# folder, so 2,000 small pictures in one folder cost about what 110 do.
hyperfine --warmup 1 --runs 5 -N --style none --export-csv "$work/folder.csv" -n folder \
  --prepare "find $work/folder -name '*.MGG' -delete" \
  "$pexlo --display=none --drive-c=$work/folder -s -z *.bmp" >/dev/null
mapfile -t t < <(medians "$work/folder.csv")
awk -v f="${t[0]}" 'BEGIN { printf "folder  2000 small pictures in one folder: pexlo %.3f ms a picture\n", 1000 * f / 2000 }'

for corpus in photos mixed tall; do
  peak=$( { /usr/bin/time -v "$pexlo" --display=none --drive-c="$work/$corpus" -s --keys=space '*.bmp' >/dev/null; } 2>&1 |
          awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
  echo "peak memory, $corpus: $((peak / 1024)) MB ($peak kB)"
done
