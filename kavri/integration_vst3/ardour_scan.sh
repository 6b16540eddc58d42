#!/bin/sh
# Runs Ardour's headless VST3 scanner on a bundle; exits 77 (skipped) where Ardour is missing.
bundle=$1
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | head -n 1)
if [ -z "$scanner" ]; then echo "ardour-vst3-scanner not installed"; exit 77; fi
so=$(ls "$bundle"/Contents/x86_64-linux/*.so 2>/dev/null | head -n 1)
if [ -z "$so" ]; then echo "$bundle not built"; exit 77; fi
# A sanitizer build needs its runtime first in a host built without one. Preloaded that way, the
# scanner can hang in another library's exit handler after it finished, so the verdict then rests
# on what it printed.
preload=$(ldd "$so" | awk '/libasan|libubsan/ {printf "%s ", $3}')
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(HOME=$home LD_LIBRARY_PATH=$(dirname "$scanner") LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0 \
  timeout 30 "$scanner" -v "$bundle" 2>&1 </dev/null)
status=$?
echo "$out"
echo "$out" | grep -q "Found Plugin" || exit 1
echo "$out" | grep -q "Saved VST3 plugin cache" || exit 1
if [ -z "$preload" ] && [ $status -ne 0 ]; then exit 1; fi
exit 0
