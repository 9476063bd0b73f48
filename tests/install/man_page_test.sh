#!/usr/bin/env bash
# The man page renders without a warning and names every option and every
# choice of value --help names, and the README's tables of options name
# every option; the bash completion offers every host option
# and every program option from the program's own --help, and picture files
# of every format the host reads, a name with spaces as one word.
set -u
pexlo=$(realpath "$1") page=$2 completion=$3 readme=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
warnings=$(groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(groff -man -Tascii -P-c -P-b -P-u "$page" 2>/dev/null)
help=$("$pexlo" --help)
long=$(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
short=$(grep -o -- '^  -[a-zA-Z] ' <<<"$help" | tr -d ' ' | sort -u)
[ -n "$long" ] && [ -n "$short" ] || fail "no options found in --help"
for option in $long $short; do
  grep -q -- "$option\\b" <<<"$text" || fail "the man page does not name $option"
done
choices=$(grep -o -- '^  --[a-z-]*\[\{0,1\}=[a-z0-9|-]*|[a-z0-9|-]*' <<<"$help" | sed 's/.*=//' | tr '|' '\n' | sort -u)
for choice in $choices; do
  grep -qw -- "$choice" <<<"$text" || fail "the man page does not name the value $choice"
done
options=$(sed -n '/^### Program options/,/^### Messages and exit status/p' "$readme")
for option in $long $short; do
  grep -q -- "\`$option[\`=[]" <<<"$options" || fail "the README's options do not name $option"
done
source "$completion"
offers() {  # what the completion offers for a word, one a line
  COMP_WORDS=("$pexlo" "$1") COMP_CWORD=1 COMPREPLY=()
  _pexlo 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}"
}
for option in $long $short; do
  [ "$option" = -- ] && continue
  offers "$option" | grep -q -- "^$option" || fail "the completion does not offer $option"
done
[ "$(offers - | grep -c '^-[a-zA-Z]$')" = "$(wc -w <<<"$short")" ] || fail "the completion's program options: $(offers -)"
offers --display=w | grep -qx -- --display=window || fail "the completion does not offer --display=window"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/bits four"
touch "$folder/bits four/palette.bmp" "$folder/Photo.JPG" "$folder/shot.webp" "$folder/notes.txt"
cd "$folder"
[ "$(offers bits)" = "bits four" ] || fail "a folder with a space is not one word: $(offers bits)"
[ "$(offers 'bits four/')" = "bits four/palette.bmp" ] || fail "a name in a folder with a space: $(offers 'bits four/')"
offered=$(offers '' | LC_ALL=C sort | tr '\n' ' ')
[ "$offered" = "Photo.JPG bits four shot.webp " ] || fail "the pictures offered: $offered"
cd - >/dev/null
[ "$failures" = 0 ] || exit 1
echo "man page: $(wc -w <<<"$long $short") options named, 0 failed"
