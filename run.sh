#!/usr/bin/env bash
# Builds the viewer and runs it on the emulated handheld: ./run.sh [ARGS...]
# ./run.sh --install [PREFIX] builds it and installs it into PREFIX
# (default ~/.local): bin/pexlo, its modules, man page, completion, desktop
# entry, icon and AppStream data.
# ./run.sh --web [PORT] builds the page instead and serves it on 127.0.0.1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build"
mkdir -p "$build"
bash "$here/tools/install_deps.sh" "$build/packages.log"

# Runs a step with its output in a log; on failure, the log's end and its path.
step() {
  local what=$1 log=$2
  shift 2
  echo "pexlo: $what (log: $log)" >&2
  if ! "$@" >"$log" 2>&1; then
    echo "pexlo: $what failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

if [ "${1:-}" = --web ]; then
  web="$here/build-web"
  mkdir -p "$web"
  bash "$here/tools/install_deps.sh" --web "$web/packages.log"
  export NODE_PATH=/usr/share/nodejs
  step "configuring the page" "$web/configure.log" emcmake cmake -S "$here/web" -B "$web" -G Ninja
  step "building the page" "$web/build.log" cmake --build "$web"
  exec node "$here/web/serve.mjs" "$web" "${2:-8080}"
fi

if [ ! -f "$build/build.ninja" ]; then
  step "configuring" "$build/configure.log" \
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
fi
# Said only when the build takes a while: an up-to-date build stays silent.
cmake --build "$build" --target pexlo >"$build/build.log" 2>&1 &
pid=$!
for _ in 1 2 3 4 5 6 7 8; do kill -0 "$pid" 2>/dev/null && sleep 0.1; done
kill -0 "$pid" 2>/dev/null && echo "pexlo: building (log: $build/build.log)" >&2
if ! wait "$pid"; then
  echo "pexlo: building failed; the end of $build/build.log:" >&2
  tail -n 30 "$build/build.log" >&2
  exit 1
fi

if [ "${1:-}" = --install ]; then
  prefix=${2:-$HOME/.local}
  step "installing into $prefix" "$build/install.log" cmake --install "$build" --prefix "$prefix"
  echo "pexlo: installed $prefix/bin/pexlo" >&2
  exit 0
fi
exec "$build/pexlo" "$@"
