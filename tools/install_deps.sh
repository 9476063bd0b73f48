#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing; with --tests,
# also those the tests need (a virtual X server and tools to drive it, tmux,
# and the page's); with --web, those the page needs (Emscripten, its Node
# tools, and chromium for the page's test).
packages=(cmake ninja-build g++ pkg-config libgtest-dev libpng-dev libsdl2-dev libchafa-dev)
web_packages=(emscripten node-acorn nodejs chromium)
if [ "${1:-}" = --tests ]; then
  packages+=(libbenchmark-dev libx11-dev xvfb x11-utils xdotool imagemagick tmux clang libclang-rt-14-dev)
  packages+=("${web_packages[@]}")
elif [ "${1:-}" = --web ]; then
  packages+=("${web_packages[@]}")
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
fi
