#!/usr/bin/env bash
# Without a display server that answers, no choice hangs and no display
# library speaks: a window or terminal that cannot be shown is one line on
# standard error and status 2 at once; auto goes on unshown. A program copied
# without its front-end module says so in one line and goes on.
set -u
pexlo=$1 samples=$2
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cp "$samples/CHART24.BMP" "$work/"
for n in $(seq 99 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { dead=":$n"; break; }
done

# display env | choice | status | what standard error must hold ("" for nothing)
while IFS='|' read -r env choice status expected; do
  out=$(cd "$work" && env -u WAYLAND_DISPLAY -u DISPLAY $env timeout 10 "$pexlo" --display="$choice" \
        -k CHART24.BMP </dev/null 2>"$work/err")
  got=$?
  err=$(cat "$work/err")
  [ "$got" = "$status" ] || fail "$env --display=$choice: status $got, not $status"
  if [ -z "$expected" ]; then
    [ -z "$err" ] || fail "$env --display=$choice: standard error holds: $err"
  else
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && printf '%s' "$err" | grep -q -- "$expected" ||
      fail "$env --display=$choice: standard error is not one line with \"$expected\": $err"
  fi
  [ -z "$out" ] || fail "$env --display=$choice: printed $out"
done <<CASES
DISPLAY=$dead|window|2|no display server answers at DISPLAY=$dead
DISPLAY=$dead|auto|0|
SDL_VIDEODRIVER=|window|2|neither DISPLAY nor WAYLAND_DISPLAY
SDL_VIDEODRIVER=|auto|0|
DISPLAY=$dead|terminal|2|not a terminal
CASES

# A copy of the program without its module.
mkdir "$work/bin"
cp "$pexlo" "$work/bin/pexlo"
(cd "$work" && DISPLAY=$dead timeout 10 bin/pexlo --display=auto -s CHART24.BMP </dev/null 2>"$work/err")
[ $? = 0 ] || fail "the copied program failed"
grep -q "pexlo_frontends.so.*the run is not shown" "$work/err" && [ "$(wc -l <"$work/err")" = 1 ] ||
  fail "the missing module is not one line: $(cat "$work/err")"
[ -s "$work/CHART24.MGG" ] || fail "the copied program did not convert"
(cd "$work" && DISPLAY=$dead timeout 10 bin/pexlo --display=window CHART24.BMP </dev/null 2>"$work/err")
[ $? = 2 ] || fail "a window without its module did not give status 2"
grep -q "pexlo_frontends.so" "$work/err" || fail "the missing module is not named: $(cat "$work/err")"

# A server that answers but refuses this client: its library's complaint stays
# off the terminal; one line for a window asked for, nothing for auto.
# The server takes every cookie of its file, whatever display it names.
xauth -f "$work/cookie" add :0 . "$(mcookie)" 2>/dev/null
Xvfb -displayfd 3 -auth "$work/cookie" -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
locked=":$(cat "$work/display")"
(cd "$work" && DISPLAY=$locked XAUTHORITY=/nonexistent timeout 10 "$pexlo" --display=window CHART24.BMP </dev/null 2>"$work/err")
[ $? = 2 ] || fail "a refusing server: --display=window did not give status 2"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q "no window on DISPLAY=$locked" "$work/err" ||
  fail "a refusing server: not one line: $(cat "$work/err")"
(cd "$work" && DISPLAY=$locked XAUTHORITY=/nonexistent timeout 10 "$pexlo" --display=auto CHART24.BMP </dev/null 2>"$work/err")
[ $? = 0 ] || fail "a refusing server: auto failed"
[ -s "$work/err" ] && fail "a refusing server: auto wrote: $(cat "$work/err")"

[ "$failures" = 0 ] || exit 1
echo "no display: 9 passed, 0 failed"
