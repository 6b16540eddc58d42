#!/bin/sh
# Runs Ardour's headless VST3 scanner on a bundle; exits 77 (skipped) where Ardour is missing.
bundle=$1
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | head -n 1)
if [ -z "$scanner" ]; then echo "ardour-vst3-scanner not installed"; exit 77; fi
so=$(ls "$bundle"/Contents/x86_64-linux/*.so 2>/dev/null | head -n 1)
if [ -z "$so" ]; then echo "$bundle not built"; exit 77; fi
# A sanitizer build needs its runtime first in a host built without one. Preloaded that way, the
# scanner can hang in another library's exit handler after it finished, so the verdict then rests
# on what it printed, and the scanner is stopped once it saved its cache.
preload=$(ldd "$so" | awk '/libasan|libubsan|libclang_rt\.asan/ {printf "%s ", $3}')
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home LD_LIBRARY_PATH=$(dirname "$scanner") LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0 \
  timeout 30 "$scanner" -v "$bundle" >"$home/out" 2>&1 </dev/null &
pid=$!
while kill -0 "$pid" 2>/dev/null && ! grep -q "Saved VST3 plugin cache" "$home/out"; do sleep 0.2; done
if [ -n "$preload" ]; then
  sleep 0.5
  kill "$pid" 2>/dev/null
fi
wait "$pid"
status=$?
cat "$home/out"
grep -q "Found Plugin" "$home/out" || exit 1
grep -q "Saved VST3 plugin cache" "$home/out" || exit 1
if [ -z "$preload" ] && [ $status -ne 0 ]; then exit 1; fi
exit 0
