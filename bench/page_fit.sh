#!/usr/bin/env bash
# The page's fitted photographs against the Linux build's (bench/page_fit.mjs):
# the share of screen pixels that differ, picture by picture, fitted inside
# the screen and covering it, and the page's time a picture. Over FOLDER, or
# by default over photograph-like pictures made here (JPEGs of 4000 x 3000,
# 3000 x 4000, 6000 x 2000 and 1920 x 1080, two with an EXIF orientation,
# and PNGs of 1920 x 1080) and over the photographs of Debian's
# mate-backgrounds (installed when missing).
#   bench/page_fit.sh [FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/prepare.sh"
prepare pexlo pexlo_decoder
prepare_page
run() { node "$here/bench/page_fit.mjs" "$here/build/pexlo" "$web" chromium "$1"; }
if [ -n "${1:-}" ]; then
  run "$1"
  exit
fi

work=$(mktemp -d /dev/shm/pexlo-page-fit.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/made" "$work/photographs"
photo() {  # NAME WIDTH HEIGHT SEED [ORIENTATION]
  convert -size 400x300 -seed "$4" plasma:fractal -resize "$2x$3!" -attenuate 0.4 +noise Gaussian \
    ${5:+-orient "$5"} -quality 90 "$work/made/$1"
}
for i in 1 2 3 4; do photo "L$i.JPG" 4000 3000 "$i"; done
for i in 1 2; do photo "P$i.JPG" 3000 4000 "1$i"; photo "W$i.JPG" 6000 2000 "2$i"; photo "H$i.JPG" 1920 1080 "3$i"; done
photo O1.JPG 4000 3000 41 RightTop
photo O2.JPG 4000 3000 42 LeftBottom
for i in 1 2; do convert -size 320x180 -seed "5$i" plasma:fractal -resize 1920x1080! -depth 8 "$work/made/S$i.PNG"; done
run "$work/made"

dpkg-query -W -f='${Status}' mate-backgrounds 2>/dev/null | grep -q "install ok installed" ||
  { [ "$(id -u)" -ne 0 ] && sudo=sudo; ${sudo:-} apt-get install -y -qq mate-backgrounds >/dev/null; }
find /usr/share/backgrounds/mate -iname '*.jpg' -exec cp {} "$work/photographs/" \;
run "$work/photographs"
