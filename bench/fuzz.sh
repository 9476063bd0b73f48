#!/usr/bin/env bash
# A long fuzzing run, not part of the tests: every target for SECONDS
# (default 1800) with one worker per core, reporting executions and findings.
#   bench/fuzz.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/install_deps.sh" --tests
workers=$(( $(nproc) / 5 ))
[ "$workers" -ge 1 ] || workers=1
exec "$here/fuzz/run_fuzzers.sh" "${1:-1800}" "$workers"
