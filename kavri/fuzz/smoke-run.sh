#!/usr/bin/env bash
# A fuzz target's smoke run: every seed of its corpus, then RUNS inputs more from a fixed seed.
# New inputs and any finding go to WORK (emptied first), never into the repository's corpus.
# usage: smoke-run.sh TARGET CORPUS RUNS WORK [DICT]
set -euo pipefail
target=$1 corpus=$2 runs=$3 work=$4 dict=${5:-}
rm -rf "$work"
mkdir -p "$work/new" "$work/findings"
args=(-runs="$runs" -seed=1 -print_final_stats=1 -artifact_prefix="$work/findings/")
[ -n "$dict" ] && args+=(-dict="$dict")
# The first folder is the one libFuzzer writes to.
exec "$target" "${args[@]}" "$work/new" "$corpus"
