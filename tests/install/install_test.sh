#!/usr/bin/env bash
# pexlo installed like any program: into a prefix, then moved elsewhere, and
# from the Debian package CPack builds, unpacked with dpkg -x. Each installed
# program converts headless exactly as the build does, BMP and JPEG alike,
# shows a picture in a window under a virtual X server, and opens pictures as
# its desktop entry runs it; its man page, completion, licence, desktop entry,
# icon and AppStream data come along and pass their validators. The package
# holds what the install rules install, depends on what its binaries link,
# and lintian finds no error and no warning in it.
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

# What each installed program must write: the build's own MGG files.
mkdir "$work/pictures"
cp "$samples/CHART24.BMP" "$work/pictures/"
convert -size 800x600 gradient:white-black -quality 90 "$work/pictures/PHOTO.JPG"
(cd "$work/pictures" && "$build/pexlo" --display=none -s CHART24.BMP </dev/null &&
  "$build/pexlo" --display=none --fit -s PHOTO.JPG </dev/null) || fail "the build's own conversions failed"
mv "$work/pictures/CHART24.MGG" "$work/expected.mgg"
mv "$work/pictures/PHOTO.MGG" "$work/expected-photo.mgg"
version=$("$build/pexlo" --version | awk '{print $2}')

# A headless run of the installed program ($1) in the pictures' folder with
# the arguments that follow, which must write $2 as the MGG file $3 and
# nothing on standard error.
converts() {
  local pexlo=$1 expected=$2 made=$3
  shift 3
  rm -f "$work/pictures/$made"
  (cd "$work/pictures" && env -u DISPLAY "$pexlo" "$@" </dev/null 2>"$work/err")
  cmp -s "$work/pictures/$made" "$expected" || fail "$pexlo $*: the headless conversion differs"
  [ -s "$work/err" ] && fail "$pexlo $*: wrote $(cat "$work/err")"
}

# The window of a run ($1 its process id) once it waits for a key, as its
# trace ($2) says; empty if none comes. The run's own window, never one of
# the run before it still closing: SDL may make the window anew while it
# sets up its drawing.
window_of() {
  local pid=$1 trace=$2 waits=$3
  wait_for "[ \"\$(cat '$trace' 2>/dev/null | grep -c '^wait')\" -ge $waits ]" &&
    wait_for '[ -n "$(xdotool search --pid "$pid" 2>/dev/null)" ]' &&
    xdotool search --pid "$pid" 2>/dev/null | head -n 1
}

# The desktop entry's command, as a file manager runs it (from the home
# folder) with the files chosen ($2...) for %F, a trace added to follow it:
# each picture is shown in the window in turn, and a key goes on to the next.
opens_as_the_entry_says() {
  local tree=$1 words=() word
  shift
  read -ra words <<<"$(sed -n 's/^Exec=//p' "$tree/share/applications/org.pexlo.pexlo.desktop")"
  local command=("${words[0]}" --trace="$work/entry.txt" --verbose)
  for word in "${words[@]:1}"; do
    if [ "$word" = %F ]; then command+=("$@"); else command+=("$word"); fi
  done
  (cd "${HOME:-/}" && PATH="$tree/bin:$PATH" exec "${command[@]}" </dev/null 2>"$work/entry.err") &
  local pid=$! id="" picture=0
  for _ in "$@"; do
    picture=$((picture + 1))
    id=$(window_of "$pid" "$work/entry.txt" "$picture")
    [ -n "$id" ] || break
    xdotool key --window "$id" space
  done
  if [ -z "$id" ]; then
    fail "$tree: the desktop entry's run showed no picture $picture: $(cat "$work/entry.err")"
    kill "$pid" 2>/dev/null
  else
    wait "$pid" || fail "$tree: the desktop entry's run failed: $(cat "$work/entry.err")"
    local shown
    shown=$(grep -c ': shown$' "$work/entry.err")
    [ "$shown" = $# ] || fail "$tree: the desktop entry's run showed $shown of $# pictures: $(cat "$work/entry.err")"
  fi
  rm -f "$work/entry.txt"
}

# The installed program in a tree ($1), as a user runs it.
runs_installed() {
  local tree=$1 pexlo=$1/bin/pexlo file
  [ -x "$pexlo" ] || { fail "$tree: no bin/pexlo"; return; }
  for file in lib/pexlo/pexlo_frontends.so lib/pexlo/pexlo_decoder.so share/man/man1/pexlo.1.gz \
      share/bash-completion/completions/pexlo share/doc/pexlo/copyright share/doc/pexlo/changelog.gz \
      share/applications/org.pexlo.pexlo.desktop share/metainfo/org.pexlo.pexlo.metainfo.xml \
      share/icons/hicolor/scalable/apps/org.pexlo.pexlo.svg share/icons/hicolor/48x48/apps/org.pexlo.pexlo.png; do
    [ -f "$tree/$file" ] || fail "$tree: no $file"
  done
  converts "$pexlo" "$work/expected.mgg" CHART24.MGG -s CHART24.BMP
  converts "$pexlo" "$work/expected-photo.mgg" PHOTO.MGG --fit -s '*.jpg'
  # A window that shows the picture, closed by a key.
  "$pexlo" --display=window --drive-c="$work/pictures" --trace="$work/trace.txt" -k CHART24.BMP \
    2>"$work/err" </dev/null &
  local pid=$! id
  id=$(window_of "$pid" "$work/trace.txt" 1)
  if [ -z "$id" ]; then
    fail "$tree: no window: $(cat "$work/err")"
    kill "$pid" 2>/dev/null
  else
    xdotool key --window "$id" Escape
    wait "$pid" || fail "$tree: the window run failed: $(cat "$work/err")"
  fi
  rm -f "$work/trace.txt"
  # Absolute paths as a file manager hands them over, of files in the folder
  # the entry's run starts in.
  opens_as_the_entry_says "$tree" "$work/pictures/PHOTO.JPG" "$work/pictures/CHART24.BMP"
  quiet "desktop-file-validate" desktop-file-validate "$tree/share/applications/org.pexlo.pexlo.desktop"
  quiet "appstreamcli validate" appstreamcli validate --no-net --pedantic --no-color \
    "$tree/share/metainfo/org.pexlo.pexlo.metainfo.xml"
  local man_err
  man_err=$(MANWIDTH=80 man -l "$tree/share/man/man1/pexlo.1.gz" 2>&1 >/dev/null)
  [ -z "$man_err" ] || fail "$tree: man -l: $man_err"
  # The release is the program's version wherever it is named.
  zcat "$tree/share/doc/pexlo/changelog.gz" | head -n 1 | grep -q "^pexlo ($version) " ||
    fail "$tree: the changelog's last release is not $version"
  grep -q "<release version=\"$version\"" "$tree/share/metainfo/org.pexlo.pexlo.metainfo.xml" ||
    fail "$tree: the AppStream data's releases do not name $version"
}

# A validator ($1, the command that follows) says nothing beyond its success.
quiet() {
  local what=$1 said
  shift
  said=$("$@" 2>&1) || fail "$what: $said"
  said=$(grep -v '^✔ Validation was successful' <<<"$said")
  [ -z "$said" ] || fail "$what: $said"
}

# Every file of a tree ($1), by its path in the tree.
files_of() { (cd "$1" && find . ! -type d | sort); }

# Into a prefix, then the prefix moved.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -n 5 "$work/install.log")"
check runs_installed "$work/prefix"
# The program and its modules share nothing but the modules' plain entries:
# the program exports no function, each module only its entries: the
# front-end module one for each front-end frontends/frontend_list.h lists.
exports=$(nm -D --defined-only "$work/prefix/bin/pexlo" | awk '$2 == "T" {print $3}')
check [ -z "$exports" ] || fail "the program exports functions: $exports"
exports=$(nm -D --defined-only "$work/prefix/lib/pexlo/pexlo_frontends.so" | awk '$2 == "T" {print $3}')
listed=$(grep -o 'FrontendNames\[\] = {[^}]*}' "$samples/../frontends/frontend_list.h" | grep -o '"[a-z0-9_]*"' |
  tr -d '"' | sed 's/^/PexloOpenFrontend3_/' | sort)
check [ -n "$listed" ] && [ "$(sort <<<"$exports")" = "$listed" ] ||
  fail "the front-end module's entries are not one for each front-end listed: $exports"
mv "$work/prefix" "$work/moved"
check runs_installed "$work/moved"
# The program copied alone still converts BMP pictures, and names the
# decoder module it looked for where an installed tree keeps it.
mkdir "$work/alone"
cp "$work/moved/bin/pexlo" "$work/alone/"
converts "$work/alone/pexlo" "$work/expected.mgg" CHART24.MGG -s CHART24.BMP
(cd "$work/pictures" && "$work/alone/pexlo" --display=none --fit -s PHOTO.JPG </dev/null 2>"$work/err")
check [ $? = 2 ] || fail "a --fit run without the decoder module did not give status 2"
grep -q "^pexlo: cannot load the decoder: $work/lib/pexlo/pexlo_decoder.so: " "$work/err" ||
  fail "the missing decoder module is not named: $(cat "$work/err")"

# The Debian package, with its dependencies declared.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 5 "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "no package was built"
else
  depends=$(dpkg-deb -f "$deb" Depends)
  dpkg -x "$deb" "$work/unpacked"
  # The modules need SDL, chafa and libvips; the program libpng, shared.
  readelf -d "$work/unpacked/usr/bin/pexlo" | grep -q 'NEEDED.*libpng'
  check [ $? = 0 ] || fail "the packaged program does not use the shared libpng"
  for library in libsdl2 libchafa libvips libpng; do
    check grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
  check diff <(files_of "$work/moved") <(files_of "$work/unpacked/usr") >"$work/files.diff" ||
    fail "the package holds other files than the install rules install: $(cat "$work/files.diff")"
  said=$(lintian --fail-on error,warning "$deb" 2>/dev/null)
  check [ $? = 0 ] || fail "lintian: $said"
  check runs_installed "$work/unpacked/usr"
fi

[ "$failures" = 0 ] || exit 1
echo "install: $checks passed, 0 failed"
