#!/usr/bin/env bash
# Which folder may include which, as a table: the program's folders include
# only the standard library, the door and one another; the door only the
# machine; the machine knows no host, front-end, decoder or page; only the
# front-ends include display and terminal headers, only the decoder the
# imaging library's, only the page Emscripten's, and the page only the
# decoder's parts that need no imaging library. Of the program's folders,
# the host reads the driver (the entry, the state it resets), and it, the
# decoder and the machine the BMP rule (bmp/bmp_rule.h), which needs nothing
# beyond the standard library: which BMP files the handheld shows is written
# once. Every folder with sources has a row, so that a new one is placed on
# purpose.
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
# The program's BMP rule, which the host, the decoder and the machine read.
rule=bmp/bmp_rule.h
# The decoder's parts that need no imaging library, which the page builds too.
decoder_free="decoder/decoder_api.h decoder/bmp_headers.h decoder/size_limits.h decoder/plain_bmp_pixels.h decoder/tone.h"

# folders | what they may include in quotes (folders, or one header) | the
# headers in angle brackets they may include (extended regex) | those they may not
rules=(
  "driver bmp screen mgg power|driver/ bmp/ screen/ mgg/ power/ platform/platform.h|$std|"
  "platform|platform/ machine/|$std|"
  "machine|machine/ $rule|.|$(anyof "$display" "$imaging" "$page" '^<png')"
  "host|host/ machine/ driver/ platform/ frontends/ decoder/decoder_api.h decoder/decode_channel.h $rule|.|$(anyof "$display" "$imaging" "$page")"
  "frontends|frontends/ machine/|.|$(anyof "$imaging" "$page" '^<png')"
  "decoder|decoder/ $rule|.|$(anyof "$display" "$page" '^<png')"
  "web|web/ host/ machine/ frontends/ $decoder_free|.|$(anyof "$display" "$imaging")"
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
