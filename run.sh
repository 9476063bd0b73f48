#!/usr/bin/env bash
# Builds the viewer and runs it on the emulated handheld: ./run.sh [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/tools/install_deps.sh"
mkdir -p "$here/build"
if ! { cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
       cmake --build "$here/build" --target pexlo; } >"$here/build/build.log" 2>&1; then
  cat "$here/build/build.log" >&2
  exit 1
fi
exec "$here/build/pexlo" "$@"
