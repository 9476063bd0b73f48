#!/usr/bin/env bash
# Runs a command and prints, on standard error, the peak of the memory that
# it and every process below it hold together: the sum of their proportional
# set sizes (shared pages counted once, split among those that share them),
# sampled every 10 ms, and the command's status.
#   bench/tree_peak.sh COMMAND [ARG...]
set -u
"$@" &
root=$!
tree() {
  local pid=$1 task child
  echo "$pid"
  for task in /proc/"$pid"/task/*; do
    for child in $(cat "$task/children" 2>/dev/null); do tree "$child"; done
  done
}
peak=0
while kill -0 "$root" 2>/dev/null; do
  sum=0
  for pid in $(tree "$root"); do
    kb=$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup 2>/dev/null)
    sum=$((sum + ${kb:-0}))
  done
  ((sum > peak)) && peak=$sum
  sleep 0.01
done
wait "$root"
status=$?
echo "peak memory: $((peak / 1024)) MB, status $status" >&2
exit "$status"
