#!/usr/bin/env bash
# Builds a normal and an address + undefined-behaviour sanitizer build, runs
# every test of both, then fuzzes each target for a minute. Each step is one
# line here, its full output in the log it names; a failing step shows the
# end of its log. The last line counts what passed and failed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$here/build"
bash "$here/tools/install_deps.sh" --tests "$here/build/packages.log" || exit 1
jobs="$(nproc)"
status=0
passed=0
failed=0

# Runs a step with its output in a log; on failure, the log's end and its path.
step() {
  local what=$1 log=$2
  shift 2
  echo "== $what (log: $log)"
  if ! "$@" >"$log" 2>&1; then
    echo "$what failed; the end of $log:"
    tail -n 40 "$log"
    return 1
  fi
}

for variant in build build-sanitize; do
  sanitize=OFF
  [ "$variant" = build-sanitize ] && sanitize=ON
  mkdir -p "$here/$variant"
  step "$variant: building" "$here/$variant/build.log" bash -c "
    cmake -S '$here' -B '$here/$variant' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEXLO_SANITIZE=$sanitize \
      -DBUILD_TESTING=ON && cmake --build '$here/$variant' -j $jobs" || { status=1; failed=$((failed + 1)); continue; }
  # Warnings are kept at zero: any the compiler gave counts as a failure.
  if grep -q 'warning:' "$here/$variant/build.log"; then
    echo "$variant: the compiler warned; from $here/$variant/build.log:"
    grep -A3 'warning:' "$here/$variant/build.log" | head -n 40
    status=1
    failed=$((failed + 1))
  fi
  log="$here/$variant/ctest.log"
  echo "== $variant: testing (log: $log)"
  (cd "$here/$variant" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
  if [ -z "$total" ]; then
    status=1
    failed=$((failed + 1))
    echo "$variant: the tests did not run; the end of $log:"
    tail -n 40 "$log"
  else
    set -- $total
    failed=$((failed + $1))
    passed=$((passed + $2 - $1))
    echo "$variant: $(($2 - $1)) passed, $1 failed"
    if [ "$1" != 0 ]; then
      status=1
      sed -n '/The following tests FAILED/,$p' "$log"
      # What each failing test printed, up to the next test's result line.
      awk '/Test +#[0-9]+: .*(Failed|Timeout|Exception)/ {show = 1; n = 0; print; next}
           /^ *[0-9]+\/[0-9]+ Test +#/ {show = 0}
           show && n++ < 30' "$log"
      echo "(their output: $log)"
    fi
  fi
done

# Every target the fuzzing run lists must come back clean.
targets=$(sed -n 's/^targets=(\(.*\))$/\1/p' "$here/fuzz/run_fuzzers.sh" | wc -w)
fuzzlog="$here/build/fuzz.log"
step "fuzzing, 60 s each of $targets targets" "$fuzzlog" "$here/fuzz/run_fuzzers.sh" 60 || status=1
clean=$(grep -c '^fuzz .* 0 findings$' "$fuzzlog" || true)
found=$((targets - clean))
grep '^fuzz ' "$fuzzlog"
[ "$found" = 0 ] || status=1
echo "$((passed + clean)) passed, $((failed + found)) failed"
exit $status
