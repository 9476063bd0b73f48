#!/usr/bin/env bash
# What the window adds to a run, under a virtual X server (Xvfb, no window
# manager): the wall time of saving one picture of 640 × 240 × 24 bits and a
# batch of 1,000 (`-s -z '*.BMP'`, hard links to 100 different pictures, the
# MGG files removed before every run), each shown in the window and with
# --display=none. The window − none of one picture is opening and closing the
# window; that of the batch is the same if the batch converts as fast in the
# window as headless. Timed by hyperfine, RUNS runs a command (default 10), in
# ROUNDS rounds (default 10) that take the four commands in turn, in the
# reverse order every other round; each figure is the middle of its rounds'
# medians with their least and greatest, and so is each difference and the
# ratio of the 999 pictures more in the window to headless, round by round.
#   bench/window.sh [RUNS [ROUNDS]]
set -euo pipefail
runs=${1:-10} rounds=${2:-10}
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_frontends make_corpus
bash "$here/tools/install_deps.sh" --tests  # the virtual X server among them
pexlo="$here/build/pexlo"
work=$(mktemp -d /dev/shm/pexlo-window.XXXXXX)
xvfb=""
. "$here/tests/frontends/x_server.sh"
trap 'stop_x_server; rm -rf "$work"' EXIT
start_x_server
mkdir "$work/pictures" "$work/batch"
"$here/build/make_corpus" sized "$work/pictures" 100 640 240 24 >/dev/null
pictures=("$work"/pictures/*.BMP)
for i in $(seq 0 999); do ln "${pictures[i % 100]}" "$work/batch/$(printf 'P%04d.BMP' "$i")"; done
"$pexlo" --display=window --drive-c="$work/batch" -s -z P0000.BMP >/dev/null ||
  { echo "window: the window cannot be shown on DISPLAY=$DISPLAY" >&2; exit 1; }

# name, then the command; -N runs it without a shell, so '*.BMP' is the program's own pattern.
commands=("none-1" "$pexlo --display=none --drive-c=$work/batch -s -z P0000.BMP"
          "window-1" "$pexlo --display=window --drive-c=$work/batch -s -z P0000.BMP"
          "none-1000" "$pexlo --display=none --drive-c=$work/batch -s -z *.BMP"
          "window-1000" "$pexlo --display=window --drive-c=$work/batch -s -z *.BMP")
declare -A times
load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
for round in $(seq "$rounds"); do
  order=(0 2 4 6)
  ((round % 2)) || order=(6 4 2 0)
  arguments=()
  for i in "${order[@]}"; do arguments+=(-n "${commands[i]}" "${commands[i + 1]}"); done
  hyperfine -N --style none --warmup 1 --runs "$runs" --prepare "find $work/batch -name '*.MGG' -delete" \
    --export-csv "$work/round.csv" "${arguments[@]}" >/dev/null 2>"$work/round.err" || { cat "$work/round.err" >&2; exit 1; }
  while IFS=, read -r name median; do times[$name]+="$median "; done < <(awk -F, 'NR > 1 {print $1 "," $4 * 1000}' "$work/round.csv")
done

# The middle, least and greatest of the numbers on standard input.
spread() { sort -g | awk '{v[NR] = $1} END {printf "%.3g (%.3g–%.3g)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }
column_of() { tr ' ' '\n' <<<"${times[$1]}" | grep .; }  # NAME: its rounds, one a line
added() { paste <(column_of "window-$1") <(column_of "none-$1") | awk '{print $1 - $2}' | spread; }  # PICTURES
# Round by round, what the 999 pictures more cost: in the window, headless, and the one ÷ the other.
more() {
  paste <(column_of window-1000) <(column_of window-1) <(column_of none-1000) <(column_of none-1) |
    awk -v what="$1" '{print what == "window" ? $1 - $2 : what == "none" ? $3 - $4 : ($1 - $2) / ($3 - $4)}' | spread
}
echo "$(nproc) cores, load average before and after: $load_before, $(cut -d ' ' -f 1-3 /proc/loadavg); ms, wall"
for n in 1 1000; do
  echo "$n picture(s): --display=none $(column_of "none-$n" | spread), in the window $(column_of "window-$n" | spread)," \
    "window − none by round $(added "$n")"
done
echo "the 999 pictures more: in the window $(more window), --display=none $(more none), window ÷ none $(more ratio)"
