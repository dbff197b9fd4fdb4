#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; prints how long the build and the tests took.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
inicio=$(date +%s)
"$top/scripts/build.sh"
compilado=$(date +%s)
# the Firebird server of the multi-terminal tests (ctest starts and stops it) goes down with the
# run also when the run is interrupted
trap '"$top/scripts/servidor-teste.sh" stop "$top/build/servidor-teste" || true' EXIT
cd "$top/build"
export QT_QPA_PLATFORM=offscreen
status=0
# twice the cores: a test spends much of its time waiting on the engine's files and on the processes
# it starts (measured: a third less time on two cores and on eight)
ctest --output-on-failure -j "$((2 * $(nproc)))" "$@" || status=$?
fim=$(date +%s)
echo "build: $((compilado - inicio)) s; tests: $((fim - compilado)) s"
exit $status
