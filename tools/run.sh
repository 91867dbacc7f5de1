#!/usr/bin/env bash
# Installs what is missing, builds, and starts sorvikw. With no programmer attached (SORVIK_COM1
# unset) it first starts the simulated programmer on a pty and points COM1 at it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target sorvikw sorvik-sim
progdir="$build/progdir"
sim_pid=""
if [ -z "${SORVIK_COM1:-}" ]; then
  link="${XDG_RUNTIME_DIR:-/tmp}/sorvik-sim-com1"
  "$build/bin/sorvik-sim" --link "$link" >"$build/sorvik-sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  export SORVIK_COM1="$link"
  export SORVIK_COM2=none SORVIK_COM3=none SORVIK_COM4=none
fi
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT
cd "$progdir"
./sorvikw "$@"
