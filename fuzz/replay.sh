#!/usr/bin/env bash
# Replays a fuzz target's seed corpus, made by the picture generator.
#   replay.sh REPLAY-PROGRAM MAKE-CORPUS TARGET
set -euo pipefail
replay=$1 make_corpus=$2 target=$3
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$make_corpus" seeds "$seeds"
"$replay" "$seeds/$target"
