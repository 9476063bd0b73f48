#!/usr/bin/env bash
# Start-up with libpng and zlib shared (build/, as the package has them) and
# linked in (build-static/, configured with -DPEXLO_STATIC_PNG=ON): CPU time
# of a run that shows one small picture headless, by perf stat (task-clock)
# over RUNS runs (default 300), in ROUNDS rounds (default 21) that take both
# builds in turn; each figure is the middle of its rounds, with their least
# and greatest, and so is the ratio of the two in each round, which the
# machine's other work moves least; /bin/true, timed the same way in each
# round, is what starting any program costs. The same rounds time the usage
# text (pexlo with no argument) with DISPLAY unset and set, which must not
# load the front-end module, and the small picture with DISPLAY set to a
# display no server answers, which loads it to find nothing to show on. Also
# each program's libraries and the relocations the dynamic loader makes.
#   bench/startup.sh [RUNS [ROUNDS]]
set -euo pipefail
runs=${1:-300} rounds=${2:-21}
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/prepare.sh"
prepare pexlo
static="$here/build-static"
cmake -S "$here" -B "$static" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DPEXLO_STATIC_PNG=ON >/dev/null
cmake --build "$static" -j4 --target pexlo >/dev/null
command -v perf >/dev/null || { echo "startup: perf is needed (linux-perf)" >&2; exit 1; }

# Milliseconds of CPU a run takes, the mean of RUNS.
cpu_ms() {  # PROGRAM [ARG...]
  perf stat -r "$runs" -x, -e task-clock "$@" 2>&1 >/dev/null | awk -F, '$3 == "task-clock" {print $1}'
}
run_ms() { cpu_ms "$1" --display=none --drive-c="$here/samples" SMALL24.BMP; }
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# A display name no server answers on this machine.
unanswered=:$(for n in $(seq 90 999); do [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; break; }; done)
# The middle, least and greatest of the numbers on standard input.
spread() { sort -g | awk '{v[NR] = $1} END {printf "%.3f (%.3f–%.3f)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
declare -A times
rounds_of() { tr ' ' '\n' <<<"${times[$1]}" | grep . | spread; }  # KEY
for round in $(seq "$rounds"); do
  # Each build first in every other round, against the machine's drift.
  if ((round % 2)); then
    shared=$(run_ms "$here/build/pexlo") linked=$(run_ms "$static/pexlo")
  else
    linked=$(run_ms "$static/pexlo") shared=$(run_ms "$here/build/pexlo")
  fi
  times[build]+="$shared " times[build-static]+="$linked " times[true]+="$(cpu_ms /bin/true) "
  times[usage]+="$(unset DISPLAY; cpu_ms "$here/build/pexlo") "
  times[usage-display]+="$(DISPLAY=$unanswered cpu_ms "$here/build/pexlo") "
  times[auto-display]+="$(DISPLAY=$unanswered cpu_ms "$here/build/pexlo" --drive-c="$here/samples" SMALL24.BMP) "
  times[ratio]+="$(awk -v a="$shared" -v b="$linked" 'BEGIN {print a / b}') "
done
echo "$(nproc) cores, load average before and after: $load_before, $(cut -d ' ' -f 1-3 /proc/loadavg)"
for build in build build-static; do
  program="$here/$build/pexlo"
  libraries=$(ldd "$program" | grep -c '=>')
  relocations=$(LD_DEBUG=statistics "$program" --version 2>&1 >/dev/null |
    awk '/final number of relocations:/ {print $NF}')
  printf '%-13s %s ms of CPU a run, %s libraries, %s relocations\n' "$build" \
    "$(rounds_of "$build")" "$libraries" "$relocations"
done
printf '%-13s %s ms of CPU a run\n' /bin/true "$(rounds_of true)"
echo "usage text, DISPLAY unset: $(rounds_of usage) ms of CPU a run"
echo "usage text, DISPLAY=$unanswered: $(rounds_of usage-display) ms"
echo "small picture shown automatically, DISPLAY=$unanswered (no server, the front-end module loaded): $(rounds_of auto-display) ms"
echo "shared ÷ linked in, by round: $(rounds_of ratio)"
