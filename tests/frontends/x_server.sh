# Shared by the tests that show the program under a virtual X server:
# fail, wait_for, start_x_server, which sets xvfb (its process) and DISPLAY,
# and start_window_manager, which sets wm. Needs $work, a scratch folder.
fail() { echo "FAIL: $*"; exit 1; }
wait_for() {  # a shell condition, for up to thirty seconds
  for _ in $(seq 600); do eval "$1" && return 0; sleep 0.05; done
  fail "timed out waiting for: $1"
}
# The server takes the first free display itself and says which when ready.
start_x_server() {  # [WIDTHxHEIGHT], 1600x900 unless given
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1600x900}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  wait_for '[ -s "$work/display" ]'
  export DISPLAY=":$(cat "$work/display")" LC_ALL=C.UTF-8
  wait_for "xdpyinfo >/dev/null 2>&1"
}
# A window manager that frames windows, keeps a work area and does full
# screen, as desktops do; ready once it has said so on the root window.
# One that ends before it is ready (as it may on a loaded machine) is started
# again, twice at most; its own words are in the failure.
start_window_manager() {
  local try
  for try in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 600); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.05
    done
    kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  done
  fail "the window manager did not start: $(tail -c 400 "$work/openbox.log")"
}
stop_x_server() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  wm="" xvfb=""
}
