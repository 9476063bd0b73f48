#!/usr/bin/env bash
# Every output of the mixed corpus, as checksums: the MGG file of each
# picture (with -s), after scrolling down and after tiling. Two builds give
# the same list when their results agree byte for byte.
#   bench/outputs.sh BUILD-DIR > sums.txt
set -euo pipefail
build="$(cd "$1" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plain" "$work/scrolled" "$work/tiled"
"$build/make_corpus" mixed "$work/plain"
cp "$work/plain/"*.BMP "$work/scrolled/"
cp "$work/plain/"*.BMP "$work/tiled/"
keys=$(printf 'down,%.0s' $(seq 40))space
"$build/pexlo" --display=none --drive-c="$work/plain" -s -z '*.bmp' >/dev/null
"$build/pexlo" --display=none --drive-c="$work/scrolled" -s --keys="$(for _ in $(seq 110); do printf '%s,' "$keys"; done)space" '*.bmp' >/dev/null
"$build/pexlo" --display=none --drive-c="$work/tiled" -s -w --keys=space '*.bmp' >/dev/null
cd "$work" && sha256sum */*.MGG
