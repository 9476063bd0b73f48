#!/usr/bin/env bash
# The layout check on a copy of the tree with one wrong include in each of a
# few folders, and a folder it has no row for: each is named, none else.
set -u
source_dir=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for folder in driver bmp screen mgg power platform machine host frontends decoder web tests tools bench fuzz; do
  cp -r "$source_dir/$folder" "$tree/"
done
echo '#include <unistd.h>' >>"$tree/bmp/grey.cpp"
echo '#include "machine/machine.h"' >>"$tree/mgg/mgg.cpp"
echo '#include "host/run.h"' >>"$tree/machine/keyboard.cpp"
echo '#include "driver/options.h"' >>"$tree/platform/platform.cpp"
echo '#include <SDL.h>' >>"$tree/host/run.cpp"
echo '#include <png.h>' >>"$tree/frontends/window.cpp"
echo '#include "machine/machine.h"' >>"$tree/frontends/terminal.cpp"
echo '#include "platform/door.h"' >>"$tree/host/watch/outcomes.cpp"
echo '#include "driver/program_state.h"' >>"$tree/host/watch/picture_check.cpp"
echo '#include "decoder/picture_pipeline.h"' >>"$tree/web/page_maker.cpp"
echo '#include <emscripten.h>' >>"$tree/decoder/module.cpp"
echo '#include "bmp/row_converters.h"' >>"$tree/decoder/made_bmp.cpp"
mkdir "$tree/extra" && touch "$tree/extra/thing.cpp"
out=$(bash "$source_dir/tests/check_layout.sh" "$tree")
status=$?
want=("bmp/ may not include <unistd.h>" "mgg/ may not include \"machine/machine.h\""
      "machine/ may not include \"host/run.h\"" "platform/ may not include \"driver/options.h\""
      "host/ may not include <SDL.h>" "frontends/ may not include <png.h>"
      "frontends/ may not include \"machine/machine.h\"" "host/watch/ may not include \"platform/door.h\""
      "host/watch/ may not include \"driver/program_state.h\"" "web/ may not include \"decoder/picture_pipeline.h\""
      "decoder/ may not include <emscripten.h>" "decoder/ may not include \"bmp/row_converters.h\""
      "extra/ has sources but no row")
fail=0
[ $status -ne 0 ] || { echo "the check passed a tree it should refuse"; fail=1; }
for line in "${want[@]}"; do
  grep -qF "$line" <<<"$out" || { echo "not named: $line"; fail=1; }
done
[ "$(wc -l <<<"$out")" -eq ${#want[@]} ] || { echo "more than asked for:"; echo "$out"; fail=1; }
exit $fail
