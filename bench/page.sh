#!/usr/bin/env bash
# The page's own times, as the browser test (web/browser_test.mjs) measures
# them in headless chromium against the local server, over RUNS runs of it
# (default 5): the page loaded until its usage text is shown, the 10 samples
# dropped together until converted, a pale 640 × 240 PNG and an 800 × 600
# JPEG shown again after a tone control moved; and the share of the screen's
# pixels in which its fitted photographs differ from the Linux build's. Each
# figure is the middle of every run's with the least and greatest.
#   bench/page.sh [RUNS]
set -euo pipefail
runs=${1:-5}
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_decoder
prepare_page
work=$(mktemp -d /dev/shm/pexlo-page.XXXXXX)
trap 'rm -rf "$work"' EXIT

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
for run in $(seq "$runs"); do
  node "$here/web/browser_test.mjs" "$here/build/pexlo" "$web" chromium "$here" "$work/page.png" >"$work/run$run.txt" ||
    { grep -A 5 FAILED "$work/run$run.txt" >&2; exit 1; }
done

# The middle, least and greatest of the numbers on standard input.
spread() { sort -g | awk '{v[NR] = $1} END {printf "%g (%g–%g)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }
# The figure of every run's lines that match PATTERN: its last "in N ms", or its "N %".
figures() { cat "$work"/run*.txt | grep -E -- "$1" | sed -E 's/.* in ([0-9.]+) ms.*/\1/; s/.* ([0-9.]+) %.*/\1/' | spread; }
echo "$runs runs, load average before and after: $load_before, $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "page loaded and usage text shown: $(figures '^page loaded') ms"
echo "the 10 samples converted: $(figures 'converted in') ms"
echo "a 640 × 240 PNG shown again with a new tone: $(figures '^  --.*shown again') ms"
echo "an 800 × 600 JPEG shown again with a new tone: $(figures '^  photo.jpg.*shown again') ms"
echo "fitted photographs, pixels that differ from the Linux build's: $(figures 'of the screen differs') % of the screen"
