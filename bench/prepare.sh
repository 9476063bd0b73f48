# Sourced by the timing scripts: installs what they time against and with (hyperfine,
# ImageMagick, GNU time, strace) and what the build needs, when missing, then builds
# the targets named, optimised, in build/ of the checkout $here.
#   prepare TARGET...
prepare() {
  local need=() tool sudo=""
  for tool in hyperfine imagemagick time strace; do
    dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q "install ok installed" || need+=("$tool")
  done
  if ((${#need[@]})); then
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq && $sudo apt-get install -y -qq "${need[@]}" >/dev/null
  fi
  bash "$here/tools/install_deps.sh"
  # A build folder already set up keeps its settings (its tests among them).
  local fresh=()
  [ -f "$here/build/CMakeCache.txt" ] || fresh=(-DBUILD_TESTING=OFF)
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${fresh[@]}" >/dev/null
  cmake --build "$here/build" -j4 --target "$@" >/dev/null
}
# Builds the page in $web (build-web/ of the checkout), with what it needs (Emscripten,
# Node's tools, chromium) installed when missing, after prepare.
#   prepare_page
prepare_page() {
  web="$here/build-web"
  mkdir -p "$web"
  bash "$here/tools/install_deps.sh" --web "$web/packages.log"
  export NODE_PATH=/usr/share/nodejs
  { emcmake cmake -S "$here/web" -B "$web" -G Ninja && cmake --build "$web" -j4; } >"$web/build.log" 2>&1 ||
    { tail -n 20 "$web/build.log" >&2; return 1; }
}
