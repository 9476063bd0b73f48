#!/usr/bin/env bash
# The program's folders include only standard headers, the door and one
# another; only the front-ends include SDL or terminal headers, and only the
# decoder the imaging library's.
set -u
root="$1"
status=0
for folder in driver bmp screen mgg power; do
  bad=$(grep -Hn '#include "' "$root/$folder"/*.cpp "$root/$folder"/*.h |
        grep -v -E '#include "(driver|bmp|screen|mgg|power)/[a-z_]+\.h"|#include "platform/platform\.h"')
  [ -n "$bad" ] && { echo "$bad"; status=1; }
done
bad=$(grep -rln -E '#include <(SDL|chafa|termios|curses|ncurses)' "$root" --include='*.cpp' --include='*.h' |
      grep -v "^$root/frontends/" | grep -v "^$root/build")
[ -n "$bad" ] && { echo "front-end headers outside frontends/: $bad"; status=1; }
bad=$(grep -rln -E '#include <vips/' "$root" --include='*.cpp' --include='*.h' |
      grep -v "^$root/decoder/" | grep -v "^$root/build")
[ -n "$bad" ] && { echo "imaging library headers outside decoder/: $bad"; status=1; }
exit $status
