#!/usr/bin/env bash
# The terminal front-end under tmux: the picture appears in block characters,
# an arrow scrolls, Esc ends the run, and the terminal is put back as it was,
# also when the program is killed by a signal.
set -u
pexlo=$1 samples=$2
work=$(mktemp -d)
server="pexlo-test-$$"
cleanup() { tmux -L "$server" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; tmux -L "$server" capture-pane -p -t run 2>/dev/null | head -n 40; exit 1; }
wait_for() {
  for _ in $(seq 600); do eval "$1" && return 0; sleep 0.05; done
  fail "timed out waiting for: $1"
}
pane() { tmux -L "$server" capture-pane -p -t run; }
keys() { if [ -f "$work/trace.txt" ]; then awk -v k="key $1" '$0 == k {n++} END {print n + 0}' "$work/trace.txt"; else echo 0; fi; }
cp "$samples/TALL8.BMP" "$work/"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

start() {  # runs pexlo in a fresh tmux pane, then reports the terminal's mode
  rm -f "$work/trace.txt"
  tmux -L "$server" kill-session -t run 2>/dev/null
  tmux -L "$server" -u new-session -d -s run -x 120 -y 40 \
    "cd '$work' && '$pexlo' --display=terminal --trace=trace.txt $* TALL8.BMP; echo; stty -a | grep -o -- '-\?icanon' | sed 's/^/MODE /'; sleep 60"
}

start -k
wait_for 'grep -q "^wait" "$work/trace.txt"'
wait_for 'pane | grep -q "[▀▄█]"'
before=$(pane)
tmux -L "$server" send-keys -t run Down
wait_for '[ "$(keys 50E0)" -ge 1 ]'
wait_for '[ "$(pane)" != "$before" ]'
tmux -L "$server" send-keys -t run -H 1b  # a lone Esc byte ends scrolling,
wait_for '[ "$(keys 011B)" -ge 1 ]'
tmux -L "$server" send-keys -t run -H 1b  # and one more the -k wait that follows
wait_for 'pane | grep -q "^MODE"'
pane | grep -q "^MODE icanon" || fail "the terminal was left in raw mode"
pane | grep -q "[▀▄]" && fail "the picture was left on the terminal"

start -k
wait_for 'grep -q "^wait" "$work/trace.txt"'
pkill -TERM -f -- "^$pexlo --display=terminal" || fail "no program to signal"
wait_for 'pane | grep -q "^MODE"'
pane | grep -q "^MODE icanon" || fail "a signal left the terminal in raw mode"
echo "terminal: 2 passed, 0 failed"
