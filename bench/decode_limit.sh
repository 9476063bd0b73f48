#!/usr/bin/env bash
# The least --decode-memory at which a picture is made, to 8 MB, found by
# halving between 64 and 8192 MB: a WebP of 8000 × 8000 (the tests' black
# picture), made whole (--decode, a BMP of 192 MB) and fitted (--fit), each
# found ROUNDS times (default 3), as the address space a reader reserves can
# move a little from run to run; with the least and greatest.
#   bench/decode_limit.sh [ROUNDS]
set -euo pipefail
rounds=${1:-3}
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_decoder
work=$(mktemp -d /dev/shm/pexlo-decode-limit.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$here/tests/decoder/data/black-8000.webp" "$work/BIG.WEBP"

made() {  # OPTION MB: whether the picture is made within MB
  "$here/build/pexlo" --display=none --quiet "$1" --decode-memory="$2" --drive-c="$work" -z BIG.WEBP >/dev/null 2>&1
}
least() {  # OPTION: the least MB, to 8, at which the picture is made
  local low=64 high=8192 middle
  made "$1" "$low" && { echo "$low"; return; }
  made "$1" "$high" || { echo "more than $high"; return; }
  while ((high - low > 8)); do
    middle=$(((low + high) / 2))
    if made "$1" "$middle"; then high=$middle; else low=$middle; fi
  done
  echo "$high"
}
# The middle, least and greatest of the numbers on standard input.
spread() { sort -g | awk '{v[NR] = $1} END {printf "%s (%s–%s)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }
for option in --decode --fit; do
  echo "8000 × 8000 WebP, $option: made from --decode-memory=$(for _ in $(seq "$rounds"); do least "$option"; done | spread) MB"
done
