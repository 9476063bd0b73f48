#!/usr/bin/env bash
# Builds the page in WEB-DIR and tests it in headless chromium against the
# Linux program: browser_test.sh WEB-DIR PEXLO CHROMIUM SOURCE-DIR
set -euo pipefail
web_dir=$1 pexlo=$2 chromium=$3 source_dir=$4
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$web_dir"
if ! { emcmake cmake -S "$source_dir/web" -B "$web_dir" -G Ninja &&
       cmake --build "$web_dir" -j 4; } >"$web_dir/build.log" 2>&1; then
  cat "$web_dir/build.log"
  exit 1
fi
if grep -q 'warning:' "$web_dir/build.log"; then
  grep 'warning:' "$web_dir/build.log"
  exit 1
fi
exec node "$source_dir/web/browser_test.mjs" "$pexlo" "$web_dir" "$chromium" "$source_dir" "$web_dir/page.png"
