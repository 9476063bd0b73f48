#!/usr/bin/env bash
# Builds the viewer and runs it on the emulated handheld: ./run.sh [ARGS...]
# ./run.sh --web [PORT] builds the page instead and serves it on 127.0.0.1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = --web ]; then
  bash "$here/tools/install_deps.sh" --web
  export NODE_PATH=/usr/share/nodejs
  mkdir -p "$here/build-web"
  if ! { emcmake cmake -S "$here/web" -B "$here/build-web" -G Ninja &&
         cmake --build "$here/build-web"; } >"$here/build-web/build.log" 2>&1; then
    cat "$here/build-web/build.log" >&2
    exit 1
  fi
  exec node "$here/web/serve.mjs" "$here/build-web" "${2:-8080}"
fi
bash "$here/tools/install_deps.sh"
mkdir -p "$here/build"
if ! { cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
       cmake --build "$here/build" --target pexlo; } >"$here/build/build.log" 2>&1; then
  cat "$here/build/build.log" >&2
  exit 1
fi
exec "$here/build/pexlo" "$@"
