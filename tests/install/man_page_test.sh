#!/usr/bin/env bash
# The man page renders without a warning and names every option --help
# names; the bash completion offers every host option.
set -u
pexlo=$1 page=$2 completion=$3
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
source "$completion"
for option in $long; do
  [ "$option" = -- ] && continue
  COMP_WORDS=(pexlo "$option") COMP_CWORD=1 COMPREPLY=()
  _pexlo 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | grep -q -- "^$option" || fail "the completion does not offer $option"
done
[ "$failures" = 0 ] || exit 1
echo "man page: $(wc -w <<<"$long $short") options named, 0 failed"
