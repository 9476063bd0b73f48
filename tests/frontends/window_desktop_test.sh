#!/usr/bin/env bash
# The window on desktops of several sizes, under a window manager: without
# --scale it takes the largest whole scale, 2 at most, whose window and frame
# fit the screen, and a --scale that does not fit gives the largest that does;
# a resize draws the screen at the largest whole scale the window takes,
# centred on black; F11 and Alt+Enter toggle full screen and reach no wait of
# the program; a stopped run goes on when continued.
set -u
pexlo=$1 samples=$2
work=$(mktemp -d)
xvfb="" wm="" pid=""
. "$(dirname "$0")/x_server.sh"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  stop_x_server
  [ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"
}
trap cleanup EXIT
cp "$samples/CHART24.BMP" "$work/"
"$pexlo" --display=none --drive-c="$work" -r --snapshot="$work/expected.png" CHART24.BMP

waits() { awk '/^wait/ {n++} END {print n + 0}' "$work/trace.txt" 2>/dev/null || echo 0; }
keys() { grep -c '^key' "$work/trace.txt"; }
geometry() {  # the window's inside: x y width height
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
frame() { xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,; }  # left right top bottom

start_run() {  # pexlo's window on CHART24.BMP, once the program waits for a key
  rm -f "$work/trace.txt"
  "$pexlo" --display=window --drive-c="$work" --trace="$work/trace.txt" "$@" -k CHART24.BMP &
  pid=$!
  wait_for '[ "$(waits)" -ge 1 ]'
  wait_for '[ -n "$(xdotool search --pid "$pid" 2>/dev/null)" ]'
  id=$(xdotool search --pid "$pid" | head -n 1)
}
end_run() {
  xdotool key --window "$id" Escape
  wait "$pid" || fail "pexlo failed"
  pid=""
}

# The window, framed, at `scale` and inside a screen of width × height.
inside_at() {
  local scale=$1 width=$2 height=$3 x y w h l r t b
  wait_for '[ -n "$(frame)" ] && [ "$(geometry | cut -d " " -f 3)" = $((640 * scale)) ]'
  read -r x y w h <<<"$(geometry)"
  read -r l r t b <<<"$(frame)"
  [ "$h" = $((240 * scale)) ] || fail "the window is $w × $h, not at scale $scale"
  ((x - l >= 0 && y - t >= 0 && x + w + r <= width && y + h + b <= height)) ||
    fail "the window at $x,$y ($w × $h, frame $l $r $t $b) passes the edge of the $width × $height screen"
}

# The screen as the window shows it: every pixel a square of the largest
# whole scale its size takes, centred, and black around it.
shows_whole_scale() {
  local w h s x y differ="" outside=""
  read -r _ _ w h <<<"$(geometry)"
  s=$((w / 640 < h / 240 ? w / 640 : h / 240))
  x=$(((w - 640 * s) / 2)) y=$(((h - 240 * s) / 2))
  convert "$work/expected.png" -sample "$((640 * s))x$((240 * s))" "$work/scaled.png"
  for _ in $(seq 20); do
    sleep 0.25
    import -window "$id" "$work/shot.png" || continue
    convert "$work/shot.png" -crop "$((640 * s))x$((240 * s))+$x+$y" +repage -colorspace Gray "$work/crop.png"
    differ=$(compare -metric AE "$work/crop.png" "$work/scaled.png" null: 2>&1)
    outside=$(convert "$work/shot.png" -fill black -draw "rectangle $x,$y $((x + 640 * s - 1)),$((y + 240 * s - 1))" \
      -colorspace Gray -format '%[fx:maxima]' info:)
    [ "$differ" = 0 ] && [ "$outside" = 0 ] && return 0
  done
  fail "a $w × $h window: the screen at scale $s differs in $differ pixels, or the rest is not black ($outside)"
}

# screen | options | the window's scale
checked=0
while IFS='|' read -r screen options scale; do
  start_x_server "$screen"
  start_window_manager
  start_run $options
  inside_at "$scale" "${screen%x*}" "${screen#*x}"
  shows_whole_scale
  end_run
  stop_x_server
  checked=$((checked + 1))
done <<CASES
1024x768||1
1024x768|--scale=3|1
1280x1024||1
1600x900||2
1600x900|--scale=1|1
2600x1100||2
2600x1100|--scale=4|4
CASES

# Resized, full screen and back, stopped and continued; no key reaches the
# program. A job of its own, as a shell starts it, so that SIGTSTP stops it
# wherever the test runs (a group without a parent outside it would not stop).
start_x_server 1600x900
start_window_manager
set -m
start_run
set +m
inside_at 2 1600 900
for size in "1500 800" "700 300" "1300 700"; do
  xdotool windowsize "$id" $size
  wait_for '[ "$(geometry | cut -d " " -f 3,4)" = "'"${size}"'" ]'
  shows_whole_scale
done
xdotool key --window "$id" F11
wait_for '[ "$(geometry)" = "0 0 1600 900" ]'
shows_whole_scale
xdotool key --window "$id" alt+Return
wait_for '[ "$(geometry | cut -d " " -f 3,4)" = "1300 700" ]'
xdotool key --window "$id" alt+Return
wait_for '[ "$(geometry)" = "0 0 1600 900" ]'
xdotool key --window "$id" F11
wait_for '[ "$(geometry | cut -d " " -f 3,4)" = "1300 700" ]'
[ "$(keys)" = 0 ] && [ "$(waits)" = 1 ] || fail "a full-screen toggle reached the program: $(cat "$work/trace.txt")"
kill -TSTP "$pid"
wait_for '[ "$(cut -d " " -f 3 /proc/$pid/stat)" = T ]'
kill -CONT "$pid"
xdotool key --window "$id" space  # the -k wait goes on, and the run ends
wait "$pid" || fail "pexlo failed after it was continued"
pid=""
grep -q '^key 3920' "$work/trace.txt" || fail "the key after continuing did not reach the program"
echo "window on the desktop: $((checked + 1)) passed, 0 failed"
