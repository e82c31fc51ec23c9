#!/usr/bin/env bash
# run_demo.sh - the README's run command, headless, from a checkout under /tmp.
#
#   run_demo.sh SOURCE_DIR BUILD_DIR
#
# Copies what ./scripts/run.sh reads of the checkout (the scripts, the CMake
# presets and helpers, the stand-in's sample mailbox) into a fresh folder
# under /tmp, whose build/windows is the Windows build tree BUILD_DIR, and
# runs ./scripts/run.sh there without a display. The demo itself says
# whether the sample attachments were saved, and its exit code is this test's.
set -euo pipefail
source_dir=$1 build_dir=$2

checkout=$(mktemp -d /tmp/ostrevin-demo.XXXXXX)
trap 'rm -rf "$checkout"' EXIT
mkdir -p "$checkout/tests/standin" "$checkout/build"
cp -r "$source_dir/scripts" "$source_dir/cmake" "$source_dir/CMakePresets.json" "$checkout/"
cp -r "$source_dir/tests/standin/fixtures" "$checkout/tests/standin/"
ln -s "$build_dir" "$checkout/build/windows"

cd "$checkout"
env -u DISPLAY ./scripts/run.sh 2>&1 | tee "$build_dir/run-demo.log"
grep -q '^== demo passed: ' "$build_dir/run-demo.log"
