#!/usr/bin/env bash
# startup-time.sh - how fast the shipped ostrevin.exe starts under Wine, against the debug build.
#
#   bench/startup-time.sh [--repeats N]
#
# Builds the windows preset's program and ostrevin_startup_bench.exe and the
# release preset's program (each configured first when needed), then starts
# the two programs in turns on a private Xvfb display, in the prefix
# build/windows/wineprefix-bench, and prints the median time from process
# creation to the main window shown for each, and the ratio shipped / debug.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --on-display ]; then
  [ -f build/windows/build.ninja ] || cmake --preset windows
  [ -f build/release/build.ninja ] || cmake --preset release
  cmake --build --preset windows --target ostrevin ostrevin_startup_bench
  cmake --build build/release --target ostrevin
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" --on-display "$@"
fi
shift

prefix=$PWD/build/windows/wineprefix-bench
cmake/wine-run.sh "$prefix" cmd /c exit  # makes the prefix once
export WINEPREFIX=$prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true' EXIT
host_path() { echo "Z:${1//\//\\}"; }
echo "first: the debug build ($(du -h build/windows/src/app/ostrevin.exe | cut -f1)), second: the shipped one ($(du -h build/release/src/app/ostrevin.exe | cut -f1))"
wine build/windows/bench/ostrevin_startup_bench.exe "$(host_path "$PWD/build/windows/src/app/ostrevin.exe")" \
  "$(host_path "$PWD/build/release/src/app/ostrevin.exe")" "$@" | tr -d '\r'
