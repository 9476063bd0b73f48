#!/usr/bin/env bash
# pexlo installed like any program: into a prefix, then moved elsewhere, and
# from the Debian package CPack builds, unpacked with dpkg -x. Each installed
# program converts headless exactly as the build does and shows a picture in
# a window under a virtual X server; the man page and completion come along.
set -u
build=$1 samples=$2
work=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0 checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { checks=$((checks + 1)); "$@"; }
wait_for() {
  for _ in $(seq 600); do eval "$1" && return 0; sleep 0.05; done
  return 1
}
# The server takes the first free display itself and says which when ready.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wait_for '[ -s "$work/display" ]' || { echo "FAIL: no virtual X server"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
wait_for "xdpyinfo >/dev/null 2>&1" || { echo "FAIL: no virtual X server"; exit 1; }

mkdir "$work/pictures"
cp "$samples/CHART24.BMP" "$work/pictures/"
"$build/pexlo" --display=none --drive-c="$work/pictures" -s CHART24.BMP </dev/null
mv "$work/pictures/CHART24.MGG" "$work/expected.mgg"

# The installed program in a tree ($1), as a user runs it.
runs_installed() {
  local tree=$1 pexlo=$1/bin/pexlo
  [ -x "$pexlo" ] || { fail "$tree: no bin/pexlo"; return; }
  [ -f "$tree/share/man/man1/pexlo.1" ] || fail "$tree: no man page"
  [ -f "$tree/share/bash-completion/completions/pexlo" ] || fail "$tree: no bash completion"
  ls "$tree"/lib*/pexlo/pexlo_frontends.so >/dev/null 2>&1 || ls "$tree"/lib/*/pexlo/pexlo_frontends.so >/dev/null 2>&1 ||
    fail "$tree: no front-end module"
  rm -f "$work/pictures/CHART24.MGG"
  (cd "$work/pictures" && env -u DISPLAY "$pexlo" -s CHART24.BMP </dev/null 2>"$work/err")
  cmp -s "$work/pictures/CHART24.MGG" "$work/expected.mgg" || fail "$tree: the headless conversion differs"
  [ -s "$work/err" ] && fail "$tree: the headless run wrote: $(cat "$work/err")"
  # A window that shows the picture, closed by a key.
  "$pexlo" --display=window --drive-c="$work/pictures" --trace="$work/trace.txt" -k CHART24.BMP \
    2>"$work/err" </dev/null &
  local pid=$! id=""
  # The run's own window, never one of the run before it still closing, found
  # once the run waits for its key: SDL may make the window anew while it sets
  # up its drawing.
  wait_for 'grep -q "^wait" "$work/trace.txt" 2>/dev/null' &&
    wait_for '[ -n "$(xdotool search --pid "$pid" 2>/dev/null)" ]' &&
    id=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
  if [ -z "$id" ]; then
    fail "$tree: no window: $(cat "$work/err")"
    kill "$pid" 2>/dev/null
  else
    xdotool key --window "$id" Escape
    wait "$pid" || fail "$tree: the window run failed: $(cat "$work/err")"
  fi
  rm -f "$work/trace.txt"
}

# Into a prefix, then the prefix moved.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -n 5 "$work/install.log")"
check runs_installed "$work/prefix"
# The program and its front-end module share nothing but the module's plain
# entry: the program exports no function, the module only that entry.
exports=$(nm -D --defined-only "$work/prefix/bin/pexlo" | awk '$2 == "T" {print $3}')
check [ -z "$exports" ] || fail "the program exports functions: $exports"
module=$(ls "$work"/prefix/lib*/pexlo/pexlo_frontends.so "$work"/prefix/lib/*/pexlo/pexlo_frontends.so 2>/dev/null | head -n 1)
exports=$(nm -D --defined-only "$module" | awk '$2 == "T" {print $3}')
check [ "$exports" = PexloOpenFrontend2 ] || fail "the module exports more than its entry: $exports"
mv "$work/prefix" "$work/moved"
check runs_installed "$work/moved"
man_err=$(MANWIDTH=80 man -l "$work/moved/share/man/man1/pexlo.1" 2>&1 >/dev/null)
check [ -z "$man_err" ] || fail "man -l: $man_err"

# The Debian package, with its dependencies declared.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 5 "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "no package was built"
else
  depends=$(dpkg-deb -f "$deb" Depends)
  dpkg -x "$deb" "$work/unpacked"
  # The module needs SDL and chafa; the program needs libpng only when it
  # is not linked in, and then the package must say so.
  needed=(libsdl2 libchafa)
  readelf -d "$work/unpacked/usr/bin/pexlo" | grep -q 'NEEDED.*libpng' && needed+=(libpng)
  for library in "${needed[@]}"; do
    check grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
  check runs_installed "$work/unpacked/usr"
fi

[ "$failures" = 0 ] || exit 1
echo "install: $checks passed, 0 failed"
