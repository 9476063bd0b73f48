#!/usr/bin/env bash
# Folders of many names, viewed and saved: 20,000 8.3 names, 20,000 long
# names (each an alias), 10,000 8.3 names with a "~". Each folder holds hard
# links to one small picture; each is timed on a first -s run (every MGG
# file new) and a second (every one replaced), with the peak memory of the
# run, and the long names' time against the 8.3 names'.
#   bench/names.sh [BUILD-DIR] [FOLDER]   (defaults: build, /dev/shm)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
work=$(mktemp -d "${2:-/dev/shm}/pexlo-names.XXXXXX")
trap 'rm -rf "$work"' EXIT
picture="$here/samples/TILE4.BMP"

fill() {  # folder count name-format
  mkdir -p "$1"
  for i in $(seq "$2"); do ln "$work/pic.bmp" "$1/$(printf "$3" "$i")"; done
}
# Seconds and peak kilobytes of one run over a folder.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$build/pexlo" --display=none --drive-c="$1" -s -z '*.bmp' >/dev/null
  cat "$work/time"
}

declare -A totals
cp "$picture" "$work/pic.bmp"
fill "$work/one" 1 'P%07d.BMP'
fill "$work/short" 20000 'P%07d.BMP'
fill "$work/long" 20000 'holiday photo %05d.bmp'
fill "$work/tilde" 10000 'HOL~%04d.BMP'
read -r _ base < <(run "$work/one")
printf '%-26s %9s %9s %12s\n' folder first-s second-s 'peak-KB(+)'
for name in short long tilde; do
  read -r first kb < <(run "$work/$name")
  read -r second _ < <(run "$work/$name")
  printf '%-26s %9s %9s %6s(+%s)\n' "$name" "$first" "$second" "$kb" "$((kb - base))"
  totals[$name]=$(awk -v a="$first" -v b="$second" 'BEGIN {print a + b}')
done
awk -v l="${totals[long]}" -v s="${totals[short]}" 'BEGIN {printf "long / short: %.2f\n", l / s}'
