#!/usr/bin/env bash
# Installs what is missing, builds, and starts sorvikw from its program directory. With no
# programmer named (SORVIK_COM1 unset) it first starts the simulated programmer on a pty and points
# COM1 at it. It builds only the two programs and leaves the build's options alone, so a test
# build in the same directory stays as it was. Exits with the program's status.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target sorvikw sorvik-sim

# The same per-user place the program keeps its own run-time files in.
runtime=${SORVIK_RUNTIME_DIR:-}
if [ -z "$runtime" ]; then
  case "${XDG_RUNTIME_DIR:-}" in
    /*) runtime=$XDG_RUNTIME_DIR/sorvik ;;
    *) runtime=/tmp/sorvik-$(id -u) ;;
  esac
fi
mkdir -p -m 0700 "$runtime"
if [ ! -O "$runtime" ] || [ -L "$runtime" ]; then
  echo "run.sh: $runtime is not a directory of yours; set SORVIK_RUNTIME_DIR" >&2
  exit 1
fi

sim_pid=""
link=""
log=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  if [ -n "$link" ]; then
    rm -f "$link" "$log"
  fi
}
trap cleanup EXIT

if [ -z "${SORVIK_COM1:-}" ]; then
  # One link per run, so a second run never takes over the first one's programmer.
  link="$runtime/sorvik-sim-com1.$$"
  log="$runtime/sorvik-sim.$$.log"
  "$build/bin/sorvik-sim" --link "$link" >"$log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  if [ ! -e "$link" ]; then
    echo "run.sh: the simulated programmer did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  export SORVIK_COM1="$link"
  export SORVIK_COM2=none SORVIK_COM3=none SORVIK_COM4=none
fi

cd "$build/progdir"
status=0
./sorvikw "$@" || status=$?
exit "$status"
