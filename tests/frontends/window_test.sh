#!/usr/bin/env bash
# The window front-end under a virtual X server: it shows what --snapshot
# writes, arrow keys sent to it scroll, its title says what is shown, and
# closing it ends the run through the battery UI's end.
set -u
pexlo=$1 close_window=$2 samples=$3
work=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
. "$(dirname "$0")/x_server.sh"

start_x_server
# The window of the run started last, never one of an earlier run still closing.
window_id() { xdotool search --pid "$pid" 2>/dev/null | head -n 1; }
waits() { if [ -f "$1" ]; then awk '/^wait/ {n++} END {print n + 0}' "$1"; else echo 0; fi; }
# The run's window once the run waits for its first key (trace $1): SDL may
# make the window anew while it sets up its drawing, so one found earlier can
# be gone by the time a key is sent to it.
window_at_first_wait() {
  wait_for "[ \"\$(waits '$1')\" -ge 1 ]"
  wait_for '[ -n "$(window_id)" ]'
  id=$(window_id)
}

cp "$samples/TALL8.BMP" "$samples/RAMP24.BMP" "$work/"

# Two down arrows, then the picture as the window shows it.
"$pexlo" --display=window --drive-c="$work" --trace="$work/scroll.txt" --snapshot="$work/snapshot.png" -r -k TALL8.BMP &
pid=$!
window_at_first_wait "$work/scroll.txt"
xdotool key --window "$id" Down
wait_for '[ "$(waits "$work/scroll.txt")" -ge 2 ]'
xdotool key --window "$id" Down
wait_for '[ "$(waits "$work/scroll.txt")" -ge 3 ]'
sleep 0.2
import -window "$id" "$work/window.png" || fail "no screenshot"
xdotool key --window "$id" space
wait_for '[ "$(waits "$work/scroll.txt")" -ge 4 ]'
xdotool key --window "$id" Escape
sleep 0.3
xdotool key --window "$id" Escape  # the picture stood (-r) until this key
wait "$pid" || fail "pexlo failed"
[ "$(grep -c '^key 50E0' "$work/scroll.txt")" = 2 ] || fail "the arrows did not reach the program"
convert "$work/window.png" -sample 640x240\! -colorspace Gray "$work/window-640.png"
differ=$(compare -metric AE "$work/window-640.png" "$work/snapshot.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the window differs from the snapshot in $differ pixels"

# Closing the window answers the wait with Esc; the battery UI's end runs.
"$pexlo" --display=window --drive-c="$work" --trace="$work/close.txt" -k RAMP24.BMP &
pid=$!
window_at_first_wait "$work/close.txt"
"$close_window" "$id"
wait "$pid" || fail "pexlo failed after the window closed"
grep -q '^key 011B' "$work/close.txt" || fail "the wait did not get Esc"
[ "$(tail -n 2 "$work/close.txt" | head -n 1)" = "cpu speed=3" ] || fail "the battery UI's end did not run"
# The title names each picture of a batch, its place, and the rows shown of a tall one.
mkdir "$work/batch"
cp "$samples/CHART24.BMP" "$samples/RAMP24.BMP" "$samples/TALL8.BMP" "$work/batch/"
"$pexlo" --display=window --power=battery --drive-c="$work/batch" --trace="$work/batch.txt" -k '*.BMP' &
pid=$!
window_at_first_wait "$work/batch.txt"
title() { xprop -id "$id" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }
expect_title() {
  expected=$1
  for _ in $(seq 200); do [ "$(title)" = "$expected" ] && return 0; sleep 0.05; done
  fail "the title is \"$(title)\", not \"$expected\""
}
expect_title "CHART24.BMP — 1 of 3 — battery, slow — pexlo"
xdotool key --window "$id" space
wait_for '[ "$(waits "$work/batch.txt")" -ge 2 ]'
expect_title "RAMP24.BMP — 2 of 3 — battery, slow — pexlo"
xdotool key --window "$id" space
wait_for '[ "$(waits "$work/batch.txt")" -ge 3 ]'
expect_title "TALL8.BMP — 3 of 3 — rows 0–239 of 1000 — battery, slow — pexlo"
xdotool key --window "$id" Down
wait_for '[ "$(waits "$work/batch.txt")" -ge 4 ]'
expect_title "TALL8.BMP — 3 of 3 — rows 5–244 of 1000 — battery, slow — pexlo"
xdotool key --window "$id" Escape  # ends the scrolling,
wait_for '[ "$(waits "$work/batch.txt")" -ge 5 ]'
xdotool key --window "$id" Escape  # and the -k wait after it the run
wait "$pid" || fail "pexlo failed on the batch"

# Pictures as a shell glob gives them: the place among the arguments; Ctrl-C
# in the window ends the run as in a terminal, with status 130 (a job of its
# own, so that the shell leaves SIGINT to it as a terminal's shell does).
set -m
"$pexlo" --display=window --power=battery --drive-c="$work/batch" --trace="$work/args.txt" -k CHART24.BMP RAMP24.BMP &
pid=$!
set +m
window_at_first_wait "$work/args.txt"
expect_title "CHART24.BMP — 1 of 2 — battery, slow — pexlo"
xdotool key --window "$id" space
wait_for '[ "$(waits "$work/args.txt")" -ge 2 ]'
expect_title "RAMP24.BMP — 2 of 2 — battery, slow — pexlo"
xdotool key --window "$id" ctrl+c
wait "$pid"
status=$?
[ "$status" = 130 ] || fail "Ctrl-C in the window ended the run with status $status, not 130"
echo "window: 4 passed, 0 failed"
