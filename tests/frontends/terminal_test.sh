#!/usr/bin/env bash
# The terminal front-end under tmux: the picture appears in block characters,
# in four greys with whatever colours the terminal has; an arrow scrolls, Esc
# ends the run; the last line says what is shown; and the terminal is put
# back as it was, also when the program is killed by a signal.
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
# A session that outlives the others, so that the server never exits between them.
tmux -L "$server" new-session -d -s keep "sleep 600"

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
# Only this pane's program: other tests may run the same binary meanwhile.
shell=$(tmux -L "$server" display-message -p -t run '#{pane_pid}')
program=$(pgrep -P "$shell" -f -- "--display=terminal")
[ -n "$program" ] && kill -TERM "$program" || fail "no program to signal"
wait_for 'pane | grep -q "^MODE"'
pane | grep -q "^MODE icanon" || fail "a signal left the terminal in raw mode"
# The four screen values as four colours, by TERM (COLORTERM unset) or forced.
# A colour as capture-pane -e writes it: 24-bit "2;R;G;B", palette "5;N", 16 colours "cN".
colours() {
  pane_e | grep -o $'\x1b\[[0-9;]*m' | tr -d '\033[m' | awk -F';' '
    ($1 == 38 || $1 == 48) && $2 == 2 {print "2;" $3 ";" $4 ";" $5; next}
    ($1 == 38 || $1 == 48) && $2 == 5 {print "5;" $3; next}
    $1 >= 30 && $1 <= 37 {print "c" $1 - 30} $1 >= 40 && $1 <= 47 {print "c" $1 - 40}
    $1 >= 90 && $1 <= 97 {print "c" $1 - 82} $1 >= 100 && $1 <= 107 {print "c" $1 - 92}' | sort -u
}
pane_e() { tmux -L "$server" capture-pane -e -p -t run; }
{ printf '\x00\x01\xf0\x00'; for b in '\000' '\125' '\252' '\377'; do head -c 15360 /dev/zero | tr '\000' "$b"; done; } >"$work/BANDS.MGG"
true24="2;255;255;255 2;170;170;170 2;85;85;85 2;0;0;0" palette256="5;231 5;248 5;240 5;16" palette16="c15 c7 c8 c0"
modes=0
while read -r env mode expected; do
  tmux -L "$server" kill-session -t run 2>/dev/null
  tmux -L "$server" -u new-session -d -s run -x 120 -y 40 \
    "cd '$work' && env -u COLORTERM -u TMUX ${env//,/ } '$pexlo' --display=terminal --terminal=$mode -k BANDS.MGG; sleep 60"
  wait_for 'pane | grep -q "BANDS.MGG"'
  sleep 0.2
  got=$(colours)
  for colour in ${!expected}; do
    grep -qx -- "$colour" <<<"$got" || fail "$env --terminal=$mode: no colour $colour among: $(echo $got)"
  done
  modes=$((modes + 1))
done <<CASES
TERM=xterm-256color,COLORTERM=truecolor auto true24
TERM=tmux-256color auto palette256
TERM=xterm auto palette256
TERM=linux auto palette16
TERM=xterm truecolor true24
TERM=tmux-256color 16 palette16
TERM=xterm-256color,COLORTERM=truecolor 256 palette256
CASES

# With a display server named that does not answer, auto draws in the terminal at once.
for n in $(seq 99 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { dead=":$n"; break; }
done
tmux -L "$server" kill-session -t run 2>/dev/null
tmux -L "$server" -u new-session -d -s run -x 120 -y 40 \
  "cd '$work' && DISPLAY=$dead '$pexlo' --display=auto -k BANDS.MGG 2>err.txt; sleep 60"
wait_for 'pane | grep -q "BANDS.MGG"'
[ -s "$work/err.txt" ] && fail "auto without a display server wrote: $(cat "$work/err.txt")"
modes=$((modes + 1))

# The last line: each picture of a batch, its place, the rows of a tall one.
cp "$samples/CHART24.BMP" "$samples/RAMP24.BMP" "$work/"
rm -f "$work/BANDS.MGG" "$work/trace.txt"
tmux -L "$server" kill-session -t run 2>/dev/null
tmux -L "$server" -u new-session -d -s run -x 120 -y 40 \
  "cd '$work' && '$pexlo' --display=terminal --power=battery --trace=trace.txt -k '*.BMP'; sleep 60"
last_line() {
  expected=$1
  for _ in $(seq 200); do [ "$(pane | tail -n 1)" = "$expected" ] && return 0; sleep 0.05; done
  fail "the last line is \"$(pane | tail -n 1)\", not \"$expected\""
}
waits() { awk '/^wait/ {n++} END {print n + 0}' "$work/trace.txt" 2>/dev/null || echo 0; }
wait_for '[ "$(waits)" -ge 1 ]'
last_line "CHART24.BMP — 1 of 3 — battery, slow"
tmux -L "$server" send-keys -t run Space
wait_for '[ "$(waits)" -ge 2 ]'
last_line "RAMP24.BMP — 2 of 3 — battery, slow"
tmux -L "$server" send-keys -t run Space
wait_for '[ "$(waits)" -ge 3 ]'
last_line "TALL8.BMP — 3 of 3 — rows 0–239 of 1000 — battery, slow"
tmux -L "$server" send-keys -t run Down
wait_for '[ "$(waits)" -ge 4 ]'
last_line "TALL8.BMP — 3 of 3 — rows 5–244 of 1000 — battery, slow"

# Ctrl-Z in an interactive shell: while stopped, the main screen, the cursor
# and the modes are back and no picture is left; after fg, raw mode (a lone
# Esc acts at once) and the whole screen again. The same for a stop the
# program cannot catch (SIGSTOP) and its continue.
tmux -L "$server" kill-session -t run 2>/dev/null
tmux -L "$server" -u new-session -d -s run -x 120 -y 40 "cd '$work' && PS1='$ ' bash --norc --noprofile -i"
flag() { tmux -L "$server" display-message -p -t run "#{$1}"; }
rm -f "$work/trace.txt"
tmux -L "$server" send-keys -t run "'$pexlo' --display=terminal --trace=trace.txt -k TALL8.BMP" Enter
wait_for 'grep -q "^wait" "$work/trace.txt" 2>/dev/null'
wait_for 'pane | grep -q "[▀▄█]"'
program=$(pgrep -f -- "^$pexlo --display=terminal --trace=trace.txt -k TALL8.BMP")
for stop in ctrl-z sigstop; do
  if [ "$stop" = ctrl-z ]; then
    tmux -L "$server" send-keys -t run C-z
  else
    kill -STOP "$program"
  fi
  wait_for 'pane | grep -q "Stopped"'
  if [ "$stop" = ctrl-z ]; then
    [ "$(flag alternate_on)" = 0 ] || fail "Ctrl-Z left the alternate screen on"
    [ "$(flag cursor_flag)" = 1 ] || fail "Ctrl-Z left the cursor hidden"
    pane | grep -q "[▀▄█]" && fail "Ctrl-Z left the picture on the terminal"
  fi
  tmux -L "$server" send-keys -t run "clear; stty -a | grep -o -- '-\?icanon\|-\?echo ' | tr '\n' ' ' | sed 's/^/MODE /'; echo" Enter
  wait_for 'pane | grep -q "^MODE"'
  pane | grep -q "^MODE icanon echo" || fail "$stop: the terminal's modes while stopped: $(pane | grep '^MODE')"
  before=$(keys 011B)
  tmux -L "$server" send-keys -t run "fg" Enter
  wait_for '[ "$(flag alternate_on)" = 1 ] && pane | grep -q "[▀▄█]" && pane | tail -n 1 | grep -q "^TALL8.BMP —"'
  pane | grep -q "MODE" && fail "$stop: the screen was not drawn whole after fg"
done
tmux -L "$server" send-keys -t run -H 1b  # a lone Esc, read at once in raw mode: the scrolling ends,
wait_for '[ "$(keys 011B)" -ge 1 ]'
tmux -L "$server" send-keys -t run -H 1b  # and the -k wait after it ends the run
wait_for '! kill -0 "$program" 2>/dev/null'
tmux -L "$server" send-keys -t run "echo STATUS \$?" Enter  # fg's status: the job's
wait_for 'pane | grep -q "^STATUS"'
pane | grep -q "^STATUS 0" || fail "the run continued after Ctrl-Z did not end with status 0: $(pane | grep STATUS)"

# While the program waits, what it printed since the last wait can be read:
# below the picture, or on the last line where the picture leaves none;
# standard output gets all of it once the terminal is put back.
cp "$samples/CHART24.BMP" "$work/"
for height in 40 23; do
  rm -f "$work/trace.txt"
  tmux -L "$server" kill-session -t run 2>/dev/null
  tmux -L "$server" -u new-session -d -s run -x 120 -y "$height" \
    "cd '$work' && '$pexlo' --display=terminal --trace=trace.txt -d -k CHART24.BMP; echo STATUS \$?; sleep 60"
  wait_for 'grep -q "^wait" "$work/trace.txt"'
  if [ "$height" = 40 ]; then
    wait_for 'pane | grep -q "^CHART24.BMP is ( 640 \* 240 ) 24 bit plane BMP file" && pane | grep -q "^Please push any key"'
    pane | tail -n 1 | grep -q "^CHART24.BMP — external power" || fail "the status line is gone: $(pane | tail -n 1)"
  else
    wait_for '[ "$(pane | tail -n 1)" = "Please push any key" ]'
  fi
  tmux -L "$server" send-keys -t run Space
  wait_for '[ "$(awk "/^wait/ {n++} END {print n + 0}" "$work/trace.txt")" -ge 2 ]'
  wait_for '! pane | grep -q "Please push any key"'  # printed before the wait that a key answered
  tmux -L "$server" send-keys -t run -H 1b
  wait_for 'pane | grep -q "^STATUS"'
  [ "$(pane | grep -c "Please push any key")" = 1 ] && pane | grep -q "^biClrUsed = 0" ||
    fail "standard output did not get the program's text once: $(pane)"
done

# A terminal without an alternate screen: the lines the run drew are cleared
# at its end and the cursor is left at the start of a clean line.
tmux -L "$server" set-option -g alternate-screen off
start -k
wait_for 'grep -q "^wait" "$work/trace.txt"'
wait_for 'pane | grep -q "[▀▄█]"'
tmux -L "$server" send-keys -t run -H 1b
wait_for '[ "$(keys 011B)" -ge 1 ]'
tmux -L "$server" send-keys -t run -H 1b
wait_for 'pane | grep -q "^MODE"'
pane | grep -q "[▀▄]\|TALL8.BMP —" && fail "without an alternate screen, the run's lines were left: $(pane)"
[ "$(pane | head -n 2 | tr '\n' '|')" = "|MODE icanon|" ] || fail "the shell's lines do not begin at the top: $(pane | head -n 2)"
tmux -L "$server" set-option -g alternate-screen on

# A picture's name cannot drive the terminal: the last line shows its
# controls as escapes, and the pane's title stays.
mkdir "$work/names"
cp "$samples/CHART24.BMP" "$work/names/"$'a\e]2;PWNED\a.bmp'
tmux -L "$server" kill-session -t run 2>/dev/null
tmux -L "$server" -u new-session -d -s run -x 120 -y 40 \
  "cd '$work' && '$pexlo' --display=terminal --drive-c=names --trace=trace.txt -k '*.bmp'; sleep 60"
wait_for 'pane | tail -n 1 | grep -qF "a\\033]2;PWNED\\a.bmp — "'
[ "$(tmux -L "$server" display-message -p -t run '#{pane_title}')" != PWNED ] || fail "a name set the pane's title"
echo "terminal: $((7 + modes)) passed, 0 failed"
