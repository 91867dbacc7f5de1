#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. It switches the tests on in
# the build it uses (whatever an earlier configure chose) and builds every target before ctest
# runs, so no test binary is ever stale. Further arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=${BUILD_DIR:-build}
options=(-DSORVIK_TESTS=ON)
[ -f "$build/CMakeCache.txt" ] || options+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake -S . -B "$build" "${options[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
