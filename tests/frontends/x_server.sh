# Shared by the tests that show the program under a virtual X server:
# fail, wait_for and start_x_server, which sets xvfb (its process) and
# DISPLAY. Needs $work, a scratch folder.
fail() { echo "FAIL: $*"; exit 1; }
wait_for() {  # a shell condition, for up to thirty seconds
  for _ in $(seq 600); do eval "$1" && return 0; sleep 0.05; done
  fail "timed out waiting for: $1"
}
# The server takes the first free display itself and says which when ready.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  wait_for '[ -s "$work/display" ]'
  export DISPLAY=":$(cat "$work/display")" LC_ALL=C.UTF-8
  wait_for "xdpyinfo >/dev/null 2>&1"
}
