#!/usr/bin/env bash
# The terminal front-end in terminals that show pictures, under a virtual X
# server: xterm with sixel graphics, found by asking the terminal, at a size
# it takes, and kitty.
# After two steps down a tall picture, a screenshot of the terminal is the
# screen --snapshot writes, pixel for pixel (sixel's colour registers, set in
# whole per cent, allow one level of 255 either way).
set -u
pexlo=$1 samples=$2
work=$(mktemp -d)
xvfb="" term=""
cleanup() {
  [ -n "$term" ] && kill "$term" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/x_server.sh"
start_x_server
waits() { awk '/^wait/ {n++} END {print n + 0}' "$work/trace.txt" 2>/dev/null || echo 0; }

cp "$samples/TALL8.BMP" "$work/"
"$pexlo" --display=none --drive-c="$work" --keys=down,down -r --snapshot="$work/expected.png" TALL8.BMP
run="cd '$work' && '$pexlo' --display=terminal --trace=trace.txt TALL8.BMP 2>err.txt; sleep 60"

# Starts a terminal ($1: its class; the rest: its command line), scrolls two
# steps, and compares the picture at offset $2 of its window with the snapshot.
shows_exactly() {
  local class=$1 offset=$2 fuzz=$3
  shift 3
  rm -f "$work/trace.txt"
  "$@" &
  term=$!
  wait_for '[ "$(waits)" -ge 1 ]'
  local id
  id=$(xdotool search --class "$class" | head -n 1)
  [ -n "$id" ] || fail "$class: no window"
  # Typed through the X server's test extension, as a keyboard types: xterm
  # ignores keys sent to a window.
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key Down
  wait_for '[ "$(waits)" -ge 2 ]'
  xdotool key Down
  wait_for '[ "$(waits)" -ge 3 ]'
  # The terminal draws in its own time: the screenshot is taken again until it matches.
  local differ=""
  for _ in $(seq 20); do
    sleep 0.25
    import -window "$id" "$work/$class.png" || fail "$class: no screenshot"
    convert "$work/$class.png" -crop "640x240$offset" +repage -colorspace Gray "$work/$class-640.png"
    differ=$(compare -fuzz "$fuzz" -metric AE "$work/$class-640.png" "$work/expected.png" null: 2>&1)
    [ "$differ" = 0 ] && break
  done
  [ "$differ" = 0 ] || fail "$class: the picture differs from the snapshot in $differ pixels"
  [ -s "$work/err.txt" ] && fail "$class: $(cat "$work/err.txt")"
  kill "$term" 2>/dev/null
  wait "$term" 2>/dev/null
  term=""
}

shows_exactly xterm +2+2 0.5% xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -geometry 100x30 -fa Monospace \
  -fs 10 -e "$run"
# A wide xterm: a picture at scale 2 would pass the 1000 x 1000 pixels xterm
# takes, which it says when asked; at scale 1 it is shown.
shows_exactly xterm +2+2 0.5% xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -geometry 220x40 -fa Monospace \
  -fs 10 -e "$run"
shows_exactly kitty +0+0 0 kitty --config NONE -o font_size=10 -o remember_window_size=no \
  -o initial_window_width=1000 -o initial_window_height=600 -o window_padding_width=0 -o placement_strategy=top-left sh -c "$run"
echo "pictures: 3 passed, 0 failed"
