#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
# the Firebird server of the multi-terminal tests (ctest starts and stops it) goes down with the
# run also when the run is interrupted
trap '"$top/scripts/servidor-teste.sh" stop "$top/build/servidor-teste" || true' EXIT
cd "$top/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)" "$@"
