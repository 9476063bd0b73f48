#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing; with --tests,
# also those the tests need (a virtual X server and tools to drive it, tmux).
packages=(cmake ninja-build g++ pkg-config libgtest-dev libpng-dev libsdl2-dev libchafa-dev libvips-dev)
if [ "${1:-}" = --tests ]; then
  packages+=(libbenchmark-dev libx11-dev xvfb x11-utils xdotool imagemagick tmux clang libclang-rt-14-dev)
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
