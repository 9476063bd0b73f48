#!/usr/bin/env bash
# Decoding and fitting timed side by side with ImageMagick doing the same job
# (scaled to fit 640 x 240, grey, 4 x 4 ordered dither to four levels, 2-bit
# output), by convert one picture at a time and by mogrify over the folder:
# 50 photographs of 4000 x 3000 (JPEG, quality 90) and 50 PNGs of 1920 x 1080.
# Then what --tone=auto costs: the same pexlo runs with and without it (and
# the PNGs decoded whole, unfitted, where the tone has most pixels to go
# over). build/bench/pexlo_bench --benchmark_filter=Tone times the tone alone.
# Also the peak memory of pexlo and its decoding processes over the
# photographs (bench/tree_peak.sh), and the machine's load before and after
# (pexlo makes pictures on up to six cores, ImageMagick's mogrify uses every
# core: other work on the machine moves both).
#   bench/decode.sh [FOLDER]   (default: /dev/shm, a memory file system)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
base="${1:-/dev/shm}"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_decoder
pexlo="$here/build/pexlo"

load=$(cut -d ' ' -f 1-3 /proc/loadavg)  # before the pictures are made, which loads every core
work=$(mktemp -d "$base/pexlo-decode.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/screens" "$work/out"
# Photograph-like pictures: a smooth random landscape with grain, made small
# and scaled up, which is quicker than making them at full size.
seq -w 1 50 | xargs -P "$(nproc)" -I{} convert -size 400x300 -seed {} plasma:fractal -resize 4000x3000! \
  -attenuate 0.4 +noise Gaussian -quality 90 "$work/photos/P{}.JPG"
seq -w 1 50 | xargs -P "$(nproc)" -I{} convert -size 320x180 -seed {} plasma:fractal -resize 1920x1080! \
  -depth 8 "$work/screens/S{}.PNG"

# Median seconds of each command of a hyperfine CSV, in order.
medians() { awk -F, 'NR > 1 {print $4}' "$1"; }

compare() {  # folder name, extension
  local dir="$work/$1" ext=$2 n
  n=$(ls "$dir"/*."$ext" | wc -l)
  hyperfine --warmup 1 --runs 3 -N --style none --export-csv "$work/$1.csv" -n pexlo -n convert -n mogrify \
    --prepare "find $dir $work/out -name '*.MGG' -delete -o -name '*.gray' -delete" \
    "$pexlo --display=none --drive-c=$dir --decode --fit -s -z *.$ext" \
    "bash -c 'for f in $dir/*.$ext; do convert \$f -resize 640x240 -colorspace Gray -ordered-dither o4x4,4 -depth 2 gray:$work/out/\${f##*/}.gray; done'" \
    "mogrify -path $work/out -resize 640x240 -colorspace Gray -ordered-dither o4x4,4 -depth 2 -format gray $dir/*.$ext" \
    >/dev/null
  mapfile -t t < <(medians "$work/$1.csv")
  awk -v n="$n" -v name="$1" -v p="${t[0]}" -v c="${t[1]}" -v m="${t[2]}" 'BEGIN {
    best = c < m ? c : m
    printf "%-7s %2d pictures: pexlo %.1f ms, convert %.1f ms, mogrify %.1f ms a picture; ", name, n, 1000 * p / n, 1000 * c / n, 1000 * m / n
    printf "the faster of the two / pexlo %.1f x\n", best / p }'
}

# --tone=auto against the same run without it, in ten rounds of three runs
# each, the two in turn in every round, the one without first in odd rounds
# and second in even ones: the ratio of their median times in each round,
# the lowest, middle and highest of those ratios, and the ratio of their
# processor time (user and system) over every round, which other work on the
# machine moves less.
tone_cost() {  # folder name, extension, pexlo's options
  local name=$1 dir="$work/$1" ext=$2 options=$3 round ratios=() first="" plain=0 toned=0 a b
  local without="$pexlo --display=none --drive-c=$dir $options -s -z *.$ext"
  local with="$pexlo --display=none --drive-c=$dir $options --tone=auto -s -z *.$ext"
  for round in $(seq 10); do
    if ((round % 2)); then set -- "$without" "$with"; a=2 b=3; else set -- "$with" "$without"; a=3 b=2; fi
    hyperfine --warmup 1 --runs 3 -N --style none --export-csv "$work/tone.csv" \
      --prepare "find $dir -name '*.MGG' -delete" "$1" "$2" >/dev/null
    # Lines 2 and 3 of the CSV: median time (column 4), user and system (5, 6).
    read -r t0 c0 < <(awk -F, -v n="$a" 'NR == n {print $4, $5 + $6}' "$work/tone.csv")
    read -r t1 c1 < <(awk -F, -v n="$b" 'NR == n {print $4, $5 + $6}' "$work/tone.csv")
    plain=$(awk -v s="$plain" -v c="$c0" 'BEGIN {print s + c}')
    toned=$(awk -v s="$toned" -v c="$c1" 'BEGIN {print s + c}')
    ratios+=("$(awk -v p="$t0" -v q="$t1" 'BEGIN {printf "%.3f", q / p}')")
    [ -z "$first" ] && first=$(awk -v p="$t0" -v n="$(ls "$dir"/*."$ext" | wc -l)" 'BEGIN {printf "%.1f", 1000 * p / n}')
  done
  mapfile -t sorted < <(printf '%s\n' "${ratios[@]}" | sort -n)
  echo "$name ($options): without the tone $first ms a picture; --tone=auto / without: time ${sorted[0]}," \
    "${sorted[4]}, ${sorted[9]} (lowest, middle, highest of ten rounds); processor time" \
    "$(awk -v p="$plain" -v q="$toned" 'BEGIN {printf "%.3f", q / p}')"
}

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), files in $base"
echo "load before: $load"
compare photos JPG
compare screens PNG
tone_cost photos JPG "--decode --fit"
tone_cost screens PNG "--decode --fit"
tone_cost screens PNG --decode
find "$work/photos" -name '*.MGG' -delete
peak=$("$here/bench/tree_peak.sh" "$pexlo" --display=none --drive-c="$work/photos" --decode --fit -s -z '*.JPG' 2>&1 >/dev/null |
  tail -n 1)
echo "over the photographs, pexlo and its decoding processes: $peak"
echo "load after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
