#!/usr/bin/env bash
# Which folder may include which, as a table: the program's folders include
# only the standard library, the door, the handheld's facts beside it and
# one another; the door only the machine; the machine, which knows only
# hardware and DOS, nothing of the program, the host, a front-end, the
# decoder or the page; the host's watch sees the program only from outside,
# through the machine, and includes neither the program nor the door; the
# front-ends reach the machine only through the table of
# frontends/frontend_entry.h, and include of it only the screen's layout and
# its keys; only the front-ends include display and terminal headers, only
# the decoder the imaging library's, only the page Emscripten's, and the
# page only the decoder's parts that need no imaging library. Of the
# program's folders the host reads the driver (the entry, the state it
# resets), and of the decoder its table of formats, which needs no imaging
# library; the host and the decoder read the BMP rule (bmp/bmp_rule.h), which
# needs nothing beyond the standard library and the facts: which BMP files
# the handheld shows is written once. Every folder with sources has a row,
# so that a new one is placed on purpose; a row for a room inside a folder
# (host/watch) holds beside the folder's own.
set -u
root="$1"
status=0

# The C++ standard library's headers, and nothing of the system.
std='^<[a-z_]+>$'
# Headers that belong to one folder each.
display='^<(SDL|chafa|termios|curses|ncurses)'
imaging='^<vips/'
page='^<emscripten'
anyof() { local IFS='|'; echo "$*"; }
# The program's BMP rule, which the host and the decoder read.
rule=bmp/bmp_rule.h
# The handheld's facts beside the door, which every side reads.
facts=platform/handheld.h
# The decoder's parts that need no imaging library, which the page builds too.
decoder_free="decoder/decoder_api.h decoder/picture_formats.h decoder/bmp_headers.h decoder/size_limits.h decoder/plain_bmp_pixels.h decoder/tone.h"

# folders | what they may include in quotes (folders, or one header) | the
# headers in angle brackets they may include (extended regex) | those they may not
rules=(
  "driver bmp screen mgg power|driver/ bmp/ screen/ mgg/ power/ platform/platform.h $facts|$std|"
  "platform|platform/ machine/|$std|"
  "machine|machine/ $facts|.|$(anyof "$display" "$imaging" "$page" '^<png')"
  "host|host/ machine/ driver/ platform/ frontends/ decoder/decoder_api.h decoder/decode_channel.h decoder/picture_formats.h $rule|.|$(anyof "$display" "$imaging" "$page")"
  "host/watch|host/ machine/ $rule $facts|.|$(anyof "$display" "$imaging" "$page" '^<png')"
  "frontends|frontends/ machine/shown_screen.h machine/pc_keys.h|.|$(anyof "$imaging" "$page" '^<png')"
  "decoder|decoder/ $rule $facts|.|$(anyof "$display" "$page" '^<png')"
  "web|web/ host/ machine/ frontends/ $decoder_free $facts|.|$(anyof "$display" "$imaging")"
  "tests bench fuzz tools|*|.|$(anyof "$display" "$imaging" "$page")"
)

# Whether an included path is one of the allowed folders or headers.
allowed() {
  local path=$1 entry
  for entry in $2; do
    [ "$entry" = "*" ] && return 0
    case "$entry" in
      */) [[ "$path" == "$entry"* ]] && return 0 ;;
      *) [ "$path" = "$entry" ] && return 0 ;;
    esac
  done
  return 1
}

checked=" "
for rule in "${rules[@]}"; do
  IFS='|' read -r folders quoted angled forbidden <<<"$rule"
  set -f
  for folder in $folders; do
    checked+="$folder "
    [ -d "$root/$folder" ] || continue
    while IFS=: read -r file line include; do
      header=${include#\#include }
      if [[ "$header" == \"* ]]; then
        path=${header//\"/}
        allowed "$path" "$quoted" && continue
      else
        [[ "$header" =~ $angled ]] && { [ -z "$forbidden" ] || ! [[ "$header" =~ $forbidden ]]; } && continue
      fi
      echo "$file:$line: $folder/ may not include $header"
      status=1
    done < <(grep -rHnoE '^#include ["<][^">]+[">]' "$root/$folder" --include='*.cpp' --include='*.h')
  done
  set +f
done

for dir in "$root"/*/; do
  folder=$(basename "$dir")
  [[ "$folder" == build* ]] && continue
  [[ "$checked" == *" $folder "* ]] && continue
  if [ -n "$(find "$dir" \( -name '*.cpp' -o -name '*.h' \) -print -quit)" ]; then
    echo "$folder/ has sources but no row in the layout table"
    status=1
  fi
done
exit $status
