#!/usr/bin/env bash
# Builds a normal and an address + undefined-behaviour sanitizer build and
# runs every test of both.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/tools/install_deps.sh" --tests
jobs="$(nproc)"
status=0
for variant in build build-sanitize; do
  sanitize=OFF
  [ "$variant" = build-sanitize ] && sanitize=ON
  echo "== $variant"
  cmake -S "$here" -B "$here/$variant" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEXLO_SANITIZE=$sanitize -DBUILD_TESTING=ON >/dev/null
  cmake --build "$here/$variant" -j "$jobs"
  (cd "$here/$variant" && ctest --output-on-failure -j "$jobs") || status=1
done
echo "== fuzzing, 60 s a target"
"$here/fuzz/run_fuzzers.sh" 60 || status=1
exit $status
