#!/usr/bin/env bash
# Builds a normal and an address + undefined-behaviour sanitizer build and
# runs every test of both.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/tools/install_deps.sh" --tests
jobs="$(nproc)"
status=0
passed=0
failed=0
for variant in build build-sanitize; do
  sanitize=OFF
  [ "$variant" = build-sanitize ] && sanitize=ON
  echo "== $variant"
  cmake -S "$here" -B "$here/$variant" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEXLO_SANITIZE=$sanitize -DBUILD_TESTING=ON >/dev/null
  cmake --build "$here/$variant" -j "$jobs"
  log="$here/$variant/ctest.log"
  (cd "$here/$variant" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log" || true
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
  if [ -z "$total" ]; then
    status=1
  else
    set -- $total
    [ "$1" = 0 ] || status=1
    failed=$((failed + $1))
    passed=$((passed + $2 - $1))
  fi
done
echo "== fuzzing, 60 s a target"
fuzzlog="$(mktemp)"
"$here/fuzz/run_fuzzers.sh" 60 | tee "$fuzzlog" || status=1
clean=$(grep -c ' 0 findings$' "$fuzzlog" || true)
found=$(grep '^fuzz ' "$fuzzlog" | grep -vc ' 0 findings$' || true)
rm -f "$fuzzlog"
[ "$clean" = 5 ] || status=1
echo "$((passed + clean)) passed, $((failed + found)) failed"
exit $status
