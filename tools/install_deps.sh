#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing; with --tests,
# also those the tests need (a virtual X server, a window manager and tools
# to drive them, tmux, man and groff, the package tools and lintian, the
# desktop entry's and the AppStream data's validators, xterm and kitty, and
# the page's); with --web, those the page needs (Emscripten, its Node tools,
# and chromium for the page's test). Says so in one line; apt's output goes
# to LOG (default build/packages.log beside this script), whose end is shown
# when it fails.
#   tools/install_deps.sh [--tests|--web] [LOG]
here="$(cd "$(dirname "$0")/.." && pwd)"
packages=(cmake ninja-build g++ pkg-config libgtest-dev libpng-dev libsdl2-dev libchafa-dev libncurses-dev zlib1g-dev
          libvips-dev librsvg2-bin libseccomp-dev)
web_packages=(emscripten node-acorn nodejs chromium)
if [ "${1:-}" = --tests ]; then
  packages+=(libbenchmark-dev libx11-dev xvfb x11-utils xdotool imagemagick tmux clang libclang-rt-14-dev
             groff-base man-db dpkg-dev file lintian desktop-file-utils appstream xterm kitty xauth openbox strace)
  packages+=("${web_packages[@]}")
  shift
elif [ "${1:-}" = --web ]; then
  packages+=("${web_packages[@]}")
  shift
fi
log=${1:-$here/build/packages.log}
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  mkdir -p "$(dirname "$log")"
  echo "pexlo: installing packages: ${missing[*]} (log: $log)" >&2
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; } \
      >"$log" 2>&1; then
    echo "pexlo: installing packages failed; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
fi
