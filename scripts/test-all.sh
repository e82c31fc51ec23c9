#!/usr/bin/env bash
# test-all.sh - installs what the build needs, builds every preset and runs every test.
#
# On a new Debian 12 machine this is all the set-up there is: missing Debian
# packages are installed with apt-get, then the linux and windows presets are
# configured, built and tested (the windows tests under Wine), then the
# linux-asan preset (the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer) and the fuzz preset (a short, fixed run of
# every fuzz target). The release preset's zip and MSI are made before the
# tests, so that the windows tests install the MSI under Wine. With CI set,
# compiler warnings are errors. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

werror=OFF
[ -n "${CI:-}" ] && werror=ON

presets=(linux windows linux-asan fuzz)
status=0
for preset in "${presets[@]}"; do
  echo "== configure and build: $preset"
  cmake --preset "$preset" -DOSTREVIN_WARNINGS_AS_ERRORS="$werror"
  cmake --build --preset "$preset"
done
echo "== configure and build: release"
cmake --preset release -DOSTREVIN_WARNINGS_AS_ERRORS="$werror"
cmake --build --preset release
for preset in "${presets[@]}"; do
  echo "== test: $preset"
  ctest --preset "$preset" || status=1
done
exit "$status"
