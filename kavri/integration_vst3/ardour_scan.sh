#!/bin/sh
# Runs Ardour's headless VST3 scanner on a bundle; exits 77 (skipped) where Ardour is missing.
bundle=$1
# The first of each glob's matches, taken by the shell itself.
first() { for f in "$@"; do [ -e "$f" ] && { echo "$f"; return; }; done; }
scanner=$(first /usr/lib/ardour*/ardour-vst3-scanner)
if [ -z "$scanner" ]; then echo "ardour-vst3-scanner not installed"; exit 77; fi
so=$(first "$bundle"/Contents/x86_64-linux/*.so)
if [ -z "$so" ]; then echo "$bundle not built"; exit 77; fi
# A sanitizer build needs its runtime first in a host built without one. Preloaded that way, the
# scanner can hang in another library's exit handler after it finished, so the verdict then rests
# on what it printed, and the scanner is stopped once it saved its cache. Its own limit stays
# inside the test's, so that a stopped test leaves no scanner behind.
preload=$(ldd "$so" | awk '/libasan|libubsan|libclang_rt\.asan/ {printf "%s ", $3}')
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home LD_LIBRARY_PATH=$(dirname "$scanner") LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0 \
  timeout 100 "$scanner" -v "$bundle" >"$home/out" 2>&1 </dev/null &
pid=$!
while kill -0 "$pid" 2>/dev/null && ! grep -q "Saved VST3 plugin cache" "$home/out"; do sleep 0.2; done
[ -z "$preload" ] || kill "$pid" 2>/dev/null
wait "$pid"
status=$?
cat "$home/out"
grep -q "Found Plugin" "$home/out" || exit 1
grep -q "Saved VST3 plugin cache" "$home/out" || exit 1
if [ -z "$preload" ] && [ $status -ne 0 ]; then exit 1; fi
exit 0
