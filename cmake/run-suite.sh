#!/usr/bin/env bash
# Runs one GoogleTest suite of a program for ctest: its result, or 77 (ctest's "skipped") when
# every test of the suite skipped, so that a skip shows as one. The output streams as it comes,
# so that a suite stopped by ctest's timeout still shows how far it got.
program=$1
suite=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$program" "--gtest_filter=$suite.*" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests' "$log" && grep -q '^\[  SKIPPED \]' "$log"; then
  exit 77
fi
exit "$status"
